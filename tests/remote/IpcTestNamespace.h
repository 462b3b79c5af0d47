#pragma once
// Gives each test its own namespace of shared-memory objects, so parallel
// test processes never share a mutex, event or simulator area, and removes
// them afterwards.

#include "IpcName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class IpcTestNamespace {
public:
    IpcTestNamespace() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        name_ = "vt-test-" + std::to_string(getpid()) + "-" +
                (info ? std::string(info->name()).substr(0, 40) : std::string("x"));
        setenv("VANTRELIA_IPC_NAMESPACE", name_.c_str(), 1);
    }
    ~IpcTestNamespace() {
        IpcName::RemoveNamespace(name_);
        unsetenv("VANTRELIA_IPC_NAMESPACE");
    }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};
