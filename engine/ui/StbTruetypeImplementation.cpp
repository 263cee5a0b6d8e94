// stb_truetype is a single-header library: its implementation is compiled here, once.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
