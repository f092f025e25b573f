#include "vault/parallel_map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace pellix {
namespace {

TEST(ParallelMap, KeepsInputOrder) {
    std::vector<int> inputs(1000);
    for (int i = 0; i < 1000; ++i)
        inputs[i] = i;
    auto squares = parallel_map(
        inputs, [](int x) { return x * x; }, 4);
    ASSERT_TRUE(squares);
    ASSERT_EQ(squares->size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ((*squares)[i], i * i);
}

TEST(ParallelMap, AnExceptionReachesTheCallerInsteadOfEndingTheProcess) {
    std::vector<int> inputs(200);
    for (int i = 0; i < 200; ++i)
        inputs[i] = i;
    // Every input of one residue class throws, so whichever thread takes one, it throws there.
    const auto throwing = [](int x) {
        // Hits 3, 10, 17 and so on up to 199, which is 29 of the 200 inputs.
        if (x % 7 == 3)
            throw std::runtime_error("bad input");
        return x;
    };
    EXPECT_THROW((void)parallel_map(inputs, throwing, 4), std::runtime_error);
    EXPECT_THROW((void)parallel_map(inputs, throwing, 1), std::runtime_error);
}

// Callers keep per-worker state in an array of `workers` entries: every number must fall in it,
// and every index must be visited exactly once.
TEST(ParallelFor, NumbersWorkersBelowThePoolSizeAndVisitsEachIndexOnce) {
    for (const unsigned workers : {1u, 3u, 16u}) {
        std::vector<std::atomic<int>> visits(500);
        std::atomic<bool> out_of_range{false};
        ASSERT_TRUE(parallel_for(
            visits.size(),
            [&](std::size_t i, unsigned worker) {
                if (worker >= workers)
                    out_of_range = true;
                ++visits[i];
            },
            workers));
        EXPECT_FALSE(out_of_range) << workers;
        for (const auto& count : visits)
            EXPECT_EQ(count, 1);
    }
}

}  // namespace
}  // namespace pellix
