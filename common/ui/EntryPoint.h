// What every library entry point shares: a Qt application object while it runs when the
// host has none, and one way to fail: every exception is caught, its text goes to an error
// box owned by the host window (stderr without one, or without a graphical application), and
// the entry point returns -1.
#pragma once

#include <QApplication>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvia::ui {

// Makes sure a Qt application object exists while an entry point runs: when the host has
// none, creates one (on the "offscreen" platform when there is no display), in Portuguese
// (Portuguese.h), and destroys it on leaving.
class EntryPointApplication {
public:
    EntryPointApplication();
    ~EntryPointApplication();
    EntryPointApplication(const EntryPointApplication &) = delete;
    EntryPointApplication &operator=(const EntryPointApplication &) = delete;

private:
    std::unique_ptr<QApplication> owned_;
    std::string previousLocale_;
};

// Runs `body` and returns its result, or -1 after reporting what it threw. `library` names
// the library in the line written to stderr.
int32_t RunEntryPoint(void *hostWindow, const std::function<int32_t()> &body, const char *library = nullptr);

}  // namespace orvia::ui
