// The one place the stb image reader and writer are compiled; every other user (glTF import,
// textures, screenshots) includes the headers only.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
