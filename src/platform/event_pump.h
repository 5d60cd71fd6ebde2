#pragma once

// Lets the user-interface thread process its pending window events inside a long loop. Off that thread it
// does nothing; on it the installed pump runs at most about every 10 ms, so calling it per byte stays cheap.
void pumpEvents();

// Called once on the user-interface thread by the window layer at start-up.
void installEventPump(void (*pump)());

// Waits the milliseconds, then pumps. A thread whose window layer installed a wait handles its events as they
// arrive meanwhile instead, so a worker waiting on the user-interface thread is served at once, not after
// the step.
void waitHandlingEvents(int milliseconds);

// Called once on the user-interface thread by the window layer at start-up.
void installEventWait(void (*wait)(int milliseconds));
