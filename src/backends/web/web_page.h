#pragma once

#include <cstdint>

// The page's side of the backend, written in JavaScript (sormilot_library.js). The page
// queues its key events from the moment it loads, so keys struck before the game runs wait.
extern "C" {

// Gives the page the colours of the palette indices, as `count` words 0xRRGGBB; before the
// first drawing.
void sormilot_use_palette(const std::uint32_t* rgb, int count);

// Draws a rectangle, edges included, of 640 x 480 palette indices on the canvas.
void sormilot_show(const std::uint8_t* pixels, int left, int top, int right, int bottom);

// Waits for the browser's frame that shows what was last drawn on the canvas, and returns when
// that frame reached the screen, in performance.now() milliseconds: as near as the browser
// tells it.
double sormilot_await_frame();

// 0 while another window or tab has the keyboard, or the page is hidden; the page ends a wait
// when that changes.
int sormilot_has_keys();

// When the event that sormilot_next_event gave last happened, in performance.now() milliseconds.
double sormilot_event_time();

// An event of any other kind (1) is a key down.
enum SormilotEvent { kSormilotNoEvent = 0, kSormilotText = 2 };
inline constexpr int kSormilotCtrl = 8;
inline constexpr int kSormilotAlt = 16;
inline constexpr int kSormilotMeta = 32;
// Takes the oldest queued event: its kind with the modifier bits, and in `buffer` the key's
// `key` and `code` with a line feed between them, or the text typed and a line feed and the
// `code` of the key that typed it alone (nothing where no one key did), as NUL-terminated UTF-8.
int sormilot_next_event(char* buffer, int size);

// What the browser's Keyboard Map API says the key of `code` types without Shift, as a Unicode
// code point; 0 where the browser has no such API, or no one character for that key.
int sormilot_layout_character(const char* code);
// Counts the layouts that the page has read, so that the game can tell its labels are stale.
int sormilot_layout_changes();

// Yields to the page until an event is queued or `milliseconds` have passed.
void sormilot_wait(int milliseconds);

// Takes the page's Web Lock of the directory if no page of the site holds it, and then reads
// the directory again from IndexedDB, as another page may have saved since. The lock is held
// only when the result is kSormilotLocked.
enum SormilotLockResult { kSormilotLocked = 0, kSormilotLockBusy = 1, kSormilotLockFailed = 2 };
int sormilot_try_lock_directory(const char* path);
void sormilot_unlock_directory();

// Watches the Web Lock that sormilot_try_lock_directory found held: the page asks for it, lets
// go of it as soon as it is granted, and then ends the game's wait itself. 0 where the browser
// cannot watch it. One watch at a time; the next one ends the last.
int sormilot_watch_directory_lock();
// 1 once the watched lock was granted and let go, or the watch failed: a try now may take it.
int sormilot_directory_lock_freed();
// Ends the watch: its request leaves the browser's queue.
void sormilot_end_directory_lock_watch();

// Ends the game's wait at once, if it is waiting.
void sormilot_wake();

// One line about a problem, below the picture and in the console.
void sormilot_report_problem(const char* what);

// The game has ended: the page says so and offers a new start.
void sormilot_ended();
}
