#pragma once

namespace sormilot {

// SDL ends each wait on the X server by sending an event to the window over a second
// connection, and it sends one for every event that comes in during a wait. When the program
// quits right after a key, the server may take that last one after the window is gone; the
// BadWindow it answers is read only when SDL closes that connection, after it has given back
// Xlib's default handler, which ends the program with status 1. Held from before SDL opens the
// display until after it has closed it, this handler drops exactly that error and leaves every
// other one to the handler that was there before.
class X11WakeUpErrors {
  public:
    X11WakeUpErrors();
    ~X11WakeUpErrors();
    X11WakeUpErrors(const X11WakeUpErrors&) = delete;
    X11WakeUpErrors& operator=(const X11WakeUpErrors&) = delete;
};

// A lost connection to the X server (the server ended, the session was closed) cannot be
// answered from inside Xlib but by ending the program: this handler does so with one line of
// ours and status 1, as for a display that could not be opened, where Xlib's own would say it
// in its words. Nothing is being saved while SDL talks to the server, so the list stays whole.
class X11LostConnection {
  public:
    X11LostConnection();
    ~X11LostConnection();
    X11LostConnection(const X11LostConnection&) = delete;
    X11LostConnection& operator=(const X11LostConnection&) = delete;
};

}  // namespace sormilot
