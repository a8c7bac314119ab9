#include "notation/TieSlur.h"

int g_nTieSlurDirection = 0;

int SetTieSlurDirection(int nMode) {
    g_nTieSlurDirection = nMode;
    return g_nTieSlurDirection;
}
