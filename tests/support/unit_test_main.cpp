// The main of every unit-test program: GoogleTest's, with the game bindings put back after each test suite and each
// test, so that a fake set by one test cannot hide a fault in the next or make the result depend on their order.
#include <gtest/gtest.h>

#include <optional>

#include "host_binding_snapshot.h"

namespace {

class RestoreHostBindings : public testing::EmptyTestEventListener {
    // A suite's own set-up runs after its start; a test's fixture is made after the test's start.
    void OnTestSuiteStart(const testing::TestSuite&) override { suite_.emplace(); }
    void OnTestStart(const testing::TestInfo&) override { test_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { test_.reset(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { suite_.reset(); }

    std::optional<HostBindingSnapshot> suite_;
    std::optional<HostBindingSnapshot> test_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RestoreHostBindings);
    return RUN_ALL_TESTS();
}
