/*
 * Gives marked declarations default visibility while NAVKIN_BUILDING is defined; otherwise the
 * macro is empty.
 */
#pragma once

#if defined(NAVKIN_BUILDING)
#define NAVKIN_EXPORT __attribute__((visibility("default")))
#else
#define NAVKIN_EXPORT
#endif
