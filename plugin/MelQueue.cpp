#include "MelQueue.h"

#include <utility>

void MelQueue::push(std::string text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.push_back(std::move(text));
}

std::vector<std::string> MelQueue::takeAll()
{
    std::vector<std::string> texts;
    std::lock_guard<std::mutex> lock(m_mutex);
    texts.swap(m_texts);
    return texts;
}
