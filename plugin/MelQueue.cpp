/*
 * Keeps the texts and their count under one mutex; the count outlives takeAll(), so idle() stays
 * false while a taken batch runs.
 */
#include "MelQueue.h"

#include <utility>

void MelQueue::push(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.push_back(std::move(text));
    ++m_outstanding;
}

std::vector<std::string> MelQueue::takeAll()
{
    std::vector<std::string> texts;
    std::lock_guard<std::mutex> lock(m_mutex);
    texts.swap(m_texts);
    return texts;
}

void MelQueue::finished(size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stops at zero: the count is unsigned and would wrap if a batch finished after clear().
    m_outstanding -= count < m_outstanding ? count : m_outstanding;
}

bool MelQueue::idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outstanding == 0;
}

void MelQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.clear();
    m_outstanding = 0;
}
