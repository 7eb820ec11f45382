#pragma once
// The numbers in use after each stem of the scene's node names ("ball1", "ball2",
// "ball7": stem "ball", numbers 1-2 and 7), kept as runs so that the first free
// number from a given one is found in logarithmic time however many nodes share
// the stem. Only names that end in a plain number (no leading zero) count.

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dvhost::scene {

class NameIndex {
public:
    void add(std::string_view name);
    void remove(std::string_view name);
    void clear() { m_runs.clear(); }
    // The smallest number from `first` on that, after `stem`, names no node.
    // `stem` must not end in a digit.
    unsigned long firstFree(const std::string& stem, unsigned long first) const;

private:
    // Per stem: runs of numbers in use, first -> last, neither touching another.
    std::unordered_map<std::string, std::map<unsigned long, unsigned long>> m_runs;
};

} // namespace dvhost::scene
