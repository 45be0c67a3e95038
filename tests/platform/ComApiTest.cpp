/*
 * Checks the return codes of CoInitializeEx as calls nest, cross threads, balance out and name an
 * unknown model.
 */
#include <gtest/gtest.h>

#include <thread>

#include "objbase.h"

TEST(ComApi, CountsInitialisationsPerThread) {
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "already initialised here";
    HRESULT other = E_FAIL;
    // The join comes before the result is read, and the thread undoes its own initialisation.
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK) << "another thread starts its own count";
    // The S_FALSE call counted too, so two calls are needed here.
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "balanced calls start over";
    CoUninitialize();
    CoUninitialize(); // one too many does no harm
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(ComApi, RefusesAnUnknownModel) {
    EXPECT_EQ(CoInitializeEx(nullptr, 0x100), E_INVALIDARG);
}
