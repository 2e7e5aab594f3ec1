// The main of every test program that links Kelvane's code: GoogleTest's, with the pointers that tests replace put
// back after each test suite and each test (test_state.h), so that a fake set by one test cannot hide a fault in the
// next or make the result depend on their order.
#include <gtest/gtest.h>

#include <optional>

#include "test_state.h"

namespace {

class RestoreTestState : public testing::EmptyTestEventListener {
public:
    void Keep() {
        if (suite_) suite_->Retake();
        if (test_) test_->Retake();
    }

private:
    // A suite's own set-up runs after its start; a test's fixture is made after the test's start.
    void OnTestSuiteStart(const testing::TestSuite&) override { suite_.emplace(); }
    void OnTestStart(const testing::TestInfo&) override { test_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { test_.reset(); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { suite_.reset(); }

    std::optional<TestStateSnapshot> suite_;
    std::optional<TestStateSnapshot> test_;
};

RestoreTestState* g_restore = nullptr;

}  // namespace

void KeepTestStateForTheProcess() {
    if (g_restore != nullptr) g_restore->Keep();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    g_restore = new RestoreTestState;
    testing::UnitTest::GetInstance()->listeners().Append(g_restore);  // owned by GoogleTest from here
    return RUN_ALL_TESTS();
}
