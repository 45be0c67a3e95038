// A command-line tool run as a process on a fresh root: its input lines from a file, its stdout and
// stderr kept for the checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "KernelSegment.h"

class ToolProcessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-tool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        m_dir = name;
        m_root = m_dir + "/root";
        std::filesystem::create_directories(m_root);
    }
    void TearDown() override {
        velmora::KernelSegment::RemoveNamespace(m_root);
        std::filesystem::remove_all(m_dir);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the tool on the root with the lines; its exit code, with stdout and stderr in m_out and m_err.
    int RunTool(const std::string& tool, const std::string& lines, const std::string& options) {
        std::ofstream(m_dir + "/in") << lines;
        const std::string command = tool + " " + m_root + " " + options + " < " + m_dir + "/in > " + m_dir +
                                    "/out 2> " + m_dir + "/err";
        const int status = std::system(command.c_str());
        m_out = Read(m_dir + "/out");
        m_err = Read(m_dir + "/err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_dir, m_root, m_out, m_err;
};
