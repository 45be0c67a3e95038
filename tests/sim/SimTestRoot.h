// A temporary data root for simulator tests, and a way to run velmora-sim commands in-process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "KernelSegment.h"
#include "sim/frame/SimCli.h"
#include "velmora/PlatformConfig.h"

class SimTestRoot : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out, err;
    };

    void SetUp() override {
        char tmpl[] = "/tmp/velmora-sim-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        velmora::Config().root = m_root;
    }
    void TearDown() override {
        velmora::KernelSegment::RemoveNamespace(m_root); // its named objects would stay in /dev/shm
        std::filesystem::remove_all(m_root);
    }

    Result Cli(std::vector<std::string> words) {
        words.insert(words.begin(), m_root);
        std::ostringstream out, err;
        int code = velmora::sim::SimCli::Run(words, out, err);
        return Result{code, out.str(), err.str()};
    }

    std::string m_root;
};
