// stb_image's implementation, alone in this file so that the sanitizer
// builds can leave one of its checks out here only (host/CMakeLists.txt).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
