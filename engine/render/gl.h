#pragma once
// The GL entry points, for the renderer's own sources only. Kept to calls GLES 3.0 also has.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
