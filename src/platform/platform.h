// The platform layer: the one place that knows Linux and SDL. Everything above calls these
// interfaces, never the OS. Each part has its own header; this one gathers them.
#pragma once

#include "platform/plat_backend.h"
#include "platform/plat_charset.h"
#include "platform/plat_clock.h"
#include "platform/plat_console.h"
#include "platform/plat_files.h"
#include "platform/plat_interlude.h"
#include "platform/plat_keyboard.h"
#include "platform/plat_memory.h"
#include "platform/plat_mouse.h"
#include "platform/plat_process.h"
#include "platform/plat_speaker.h"
#include "platform/plat_video.h"
#include "platform/plat_watch.h"
