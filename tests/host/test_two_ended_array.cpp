#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "api/selection/TwoEndedArray.h"

namespace {

using dvhost::TwoEndedArray;

std::vector<int> contents(const TwoEndedArray<int>& array)
{
    std::vector<int> out;
    for (size_t i = 0; i < array.size(); ++i) out.push_back(array[i]);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), out) << "indexing and iterating disagree";
    return out;
}

// Each edit: put a value in at `at` (a fraction of the length, so both halves and
// both ends are met) or take out the element there.
struct Edit {
    bool insert;
    double at; // 0: first, 1: past the last (clamped to the last for a removal)
};

TEST(TwoEndedArrayTest, EditsAnywhereKeepTheOrderAVectorWouldHave)
{
    const std::vector<std::vector<Edit>> cases = {
        // Built at the front only, through several regrowths, then emptied from the back.
        {{true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0}, {true, 0},
         {true, 0}, {true, 0}, {false, 1}, {false, 1}, {false, 1}, {false, 1}, {false, 1}, {false, 1}},
        // Built at the back, then edited near each end and in each half.
        {{true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1}, {true, 1},
         {true, 0.25}, {true, 0.75}, {false, 0.2}, {false, 0.8}, {true, 0}, {false, 0}, {false, 0}, {true, 1},
         {false, 1}, {false, 0.5}, {true, 0.5}, {true, 0}},
        // Emptied from the front, then refilled from both ends.
        {{true, 1}, {true, 1}, {true, 1}, {false, 0}, {false, 0}, {false, 0}, {true, 0}, {true, 1}, {true, 0}, {true, 1}},
    };
    int next = 1;
    for (size_t c = 0; c < cases.size(); ++c) {
        TwoEndedArray<int> array;
        std::vector<int> model;
        for (size_t e = 0; e < cases[c].size(); ++e) {
            const Edit& edit = cases[c][e];
            if (edit.insert) {
                const auto at = static_cast<size_t>(edit.at * static_cast<double>(model.size()));
                array.insert(at, next);
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), next);
                ++next;
            } else {
                const auto at = std::min(model.size() - 1, static_cast<size_t>(edit.at * static_cast<double>(model.size())));
                array.erase(at);
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            }
            ASSERT_EQ(contents(array), model) << "case " << c << ", edit " << e;
            ASSERT_EQ(array.empty(), model.empty());
            if (!model.empty()) {
                EXPECT_EQ(array.front(), model.front());
                EXPECT_EQ(array.back(), model.back());
            }
        }
    }
}

TEST(TwoEndedArrayTest, ATakenOutElementIsReleasedWhicheverSideMoves)
{
    // Five elements: taking out the first or second moves the side before it,
    // the fourth or last the side after it; each must let go of what it held.
    for (size_t at = 0; at < 5; ++at) {
        TwoEndedArray<std::shared_ptr<int>> array;
        std::vector<std::weak_ptr<int>> held;
        for (int i = 0; i < 5; ++i) {
            auto value = std::make_shared<int>(i);
            held.push_back(value);
            array.insert(array.size(), std::move(value));
        }
        array.erase(at);
        for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].expired(), i == at) << "taking out " << at << ", element " << i;
    }
}

} // namespace
