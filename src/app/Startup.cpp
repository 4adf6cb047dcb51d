#include "Startup.h"

void LoadAppObjects()
{
    // Employee field captions (options 101-118, 125-128), company information and the
    // department tree load here once their stores exist.
}
