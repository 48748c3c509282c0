// Visualization library stand-in: see TEQViz.h.
