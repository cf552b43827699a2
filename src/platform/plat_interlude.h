// The text interlude's console: while it lasts, what the process writes to its standard output and
// standard error (file descriptors 1 and 2) still reaches the real streams and is also shown on the
// 80 x 25 text screen, as a DOS console would show it. The descriptors go through pipes that a
// thread drains, so a writer never blocks on a full pipe and nothing written is lost.
#pragma once

namespace plat {

// Starts capturing; nothing happens when a capture is in progress. False when the pipes or the
// thread cannot be set up: the streams are then left as they were.
bool interludeBegin();
// Ends capturing: flushes the C streams, puts the real descriptors back and shows everything that
// was written before it returns. Nothing when no capture is in progress. Also run at exit.
void interludeEnd();
bool interludeActive();
// Waits until everything written so far is on the text screen and the display shows it
// (screenshots and tests).
void interludeSync();
// Programs started during an interlude may go on writing after it: what they write still reaches
// the real streams (no longer the screen). Tests: waits until they have closed those streams.
void interludeWaitStragglers();

} // namespace plat
