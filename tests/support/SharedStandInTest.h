#pragma once

#include "tests/support/ServiceStandIn.h"

#include <gtest/gtest.h>

#include <memory>

// A test suite sharing one stand-in: started once for the suite, reset
// before each test. `Suite` is the fixture deriving from this one; it may
// declare a public `static ServiceStandIn::Options serviceOptions()` to start
// the stand-in with other tokens or arguments. A fixture's own SetUp() calls
// this one first and stops when it failed:
//     SharedStandInTest::SetUp();
//     if (HasFatalFailure()) return;
template <typename Suite>
class SharedStandInTest : public ::testing::Test {
public:
    static ServiceStandIn::Options serviceOptions() { return ServiceStandIn::Options(); }

protected:
    static void SetUpTestSuite() { s_service = std::make_unique<ServiceStandIn>(Suite::serviceOptions()); }
    static void TearDownTestSuite() { s_service.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_service && s_service->isRunning());
        s_service->reset();
    }

    static ServiceStandIn &service() { return *s_service; }

private:
    static inline std::unique_ptr<ServiceStandIn> s_service;
};
