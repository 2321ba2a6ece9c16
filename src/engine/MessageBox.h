#pragma once
// The platform's message box. Always logged; shown in a window only when the
// desktop shell has installed a handler (headless runs have none).

#include <functional>
#include <string>

namespace engine {

using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;

void showMessageBox(const std::string& message, const std::string& title);
// An empty handler removes it.
void setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace engine
