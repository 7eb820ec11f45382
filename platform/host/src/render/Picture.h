#pragma once
// An image being drawn (a cairo ARGB surface and its context) and its saving as
// a PNG file, whole or not at all.

#include <string>

#include <cairo.h>

namespace dvhost::render {

// Sizes a picture may have, each way.
constexpr int kMinImageSize = 1;
constexpr int kMaxImageSize = 16384;
// Throws SceneError "-width must be from 1 to 16384, not 0" (with the flag's name).
void checkImageSize(const char* flagName, int value);

class Picture {
public:
    // Throws SceneError when cairo cannot make the surface (out of memory).
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_t* context() { return m_cr; }
    cairo_surface_t* surface() { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Encodes the picture as PNG and writes it over the path through a temporary
    // file; throws SceneError "cannot write "PATH": why" and leaves the path as it was.
    void save(const std::string& path);

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace dvhost::render
