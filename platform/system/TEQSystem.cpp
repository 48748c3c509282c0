// Platform system library stand-in: see TEQSystem.h.
