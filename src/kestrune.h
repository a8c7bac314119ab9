// Public entry of the kestrune engine library: the one header a host includes to start
// the engine, make or open a score, lay it out and draw its pages, and save it.
// Installed, it is <kestrune/kestrune.h>; the headers it names include each other by
// paths relative to themselves, so a host's include path needs only the install's
// include folder.
#pragma once

#include "platform/platform.h"     // handles, files, windows, device contexts, fonts, the host
#include "model/Library.h"         // KestruneInitialize, KestruneShutdown
#include "model/QNDoc.h"           // the document: create, load, save, edit, its view
#include "model/QNSystem.h"        // the score and its staves
#include "model/QNStaff.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"           // the symbols of a measure
#include "model/QNPage.h"          // pages and their laid-out lines
#include "model/QNBlock.h"
#include "render/ScoreView.h"      // drawing pages on a device context

namespace kestrune {
// Version of the engine as "major.minor.patch".
const char* Version();
}  // namespace kestrune
