/*
 * Owns a cairo image surface with its drawing context, and saves it as a PNG. The constructor
 * either yields a usable pair or throws, and the destructor releases both. Saving encodes into
 * memory first and passes the finished bytes to replaceFile, so an encoding failure never reaches
 * the target path.
 */
#include "render/Picture.h"

#include <cstdlib>

#include <fontconfig/fontconfig.h>

#include "core/ReplaceFile.h"
#include "scene/SceneError.h"

namespace dvhost::render {

// Both bounds are allowed: 16384 passes, 16385 throws. The flag name comes without its dash, which
// is added here.
void checkImageSize(const char* flagName, int value)
{
    if (value < kMinImageSize || value > kMaxImageSize)
        throw scene::SceneError(std::string("-") + flagName + " must be from " + std::to_string(kMinImageSize) +
                                " to " + std::to_string(kMaxImageSize) + ", not " + std::to_string(value));
}

Picture::Picture(int width, int height) : m_width(width), m_height(height)
{
    // cairo keeps the fonts it has looked up, and fontconfig its configuration,
    // for the life of the process; both are handed back at exit (cairo's first:
    // exit handlers run last registered first), so memory checkers see only
    // what is really lost.
    static const bool releaseAtExit = std::atexit(FcFini) == 0 && std::atexit(cairo_debug_reset_static_data) == 0;
    (void)releaseAtExit;
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    // cairo reports failure through a status and still returns objects, even for a failed surface,
    // so one check after both calls is enough.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS || cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(m_surface));
        // The destructor does not run when a constructor throws, so both objects are released
        // here.
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
        throw scene::SceneError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                                " picture: " + why);
    }
}

Picture::~Picture()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

void Picture::save(const std::string& path)
{
    if (path.empty()) throw scene::SceneError("no file name given");
    cairo_surface_flush(m_surface);
    std::string bytes;
    // cairo calls this with successive pieces of the PNG; having no captures, it converts to the
    // plain function pointer cairo takes, and the string arrives through the closure pointer.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(m_surface, append, &bytes);
    if (status != CAIRO_STATUS_SUCCESS)
        throw scene::SceneError("cannot write \"" + path + "\": " + cairo_status_to_string(status));
    // An empty string from replaceFile means success; otherwise it holds the reason.
    if (std::string why = replaceFile(path, bytes); !why.empty())
        throw scene::SceneError("cannot write \"" + path + "\": " + why);
}

} // namespace dvhost::render
