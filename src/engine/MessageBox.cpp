/*
 * Logs the text of a message box, then hands it to the installed handler, if there is one.
 */
#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace engine {

namespace {
MessageBoxHandler& handler() {
    static MessageBoxHandler h;
    return h;
}
}  // namespace

void showMessageBox(const std::string& message, const std::string& title) {
    logInfo("messagebox", title + ": " + message);
    // Calling an empty std::function would throw.
    if (handler()) handler()(message, title);
}

void setMessageBoxHandler(MessageBoxHandler h) { handler() = std::move(h); }

}  // namespace engine
