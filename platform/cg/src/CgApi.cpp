// CgFX runtime stand-in: C API over the effect front end.
