// The keyboard's Num Lock, which the motor keys of the numeric keypad need on.
#pragma once

namespace orvia::capture {

enum class NumLockState { On, Off, Unknown };

// Num Lock as the X server's keyboard extension shows it (its "Num Lock" indicator) on the
// display the application draws on. Unknown where it cannot be read: no graphical
// application, a platform other than X11 (offscreen, Wayland), or a server without the
// extension or that indicator.
NumLockState ReadNumLockState();

}  // namespace orvia::capture
