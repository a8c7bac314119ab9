// Process-wide settings of ties and slurs.
#pragma once

// The side of new ties and slurs: 0 automatic (the start note's voice decides), 1
// every one above, 2 every one below.
extern int g_nTieSlurDirection;

// Stores the side mode and returns it.
int SetTieSlurDirection(int nMode);
