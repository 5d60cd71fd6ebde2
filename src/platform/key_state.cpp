#include "platform/key_state.h"

#include <mutex>

namespace {

std::mutex answerMutex;
std::function<bool(int)> installedAnswer;

} // namespace

bool isKeyHeld(int virtualKey) {
    std::function<bool(int)> answer;
    {
        const std::lock_guard<std::mutex> guard(answerMutex);
        answer = installedAnswer;
    }
    return answer && answer(virtualKey);
}

void installKeyState(std::function<bool(int virtualKey)> answer) {
    const std::lock_guard<std::mutex> guard(answerMutex);
    installedAnswer = std::move(answer);
}
