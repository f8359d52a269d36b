/*
 * Converts rasters between a document's colour mode and float sRGB RGBA, in both directions. Each
 * direction picks at most one profile: a matching embedded RGB or CMYK profile, the built-in Lab
 * profile for Lab, and none for gray-like modes. Profile-less RGB that is not stored linear is
 * copied plane by plane. Everything else is handled a row at a time: each pixel is converted by
 * the gray, plain CMYK or linear-light rules, or rescaled for one Little CMS transform of the
 * whole row, and then clamped and written out with its transparency.
 */
#include "editor/colour/color_conversion.h"

#include "editor/editor_error.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace stampwell::editor {

namespace {

struct ProfileCloser {
    void operator()(void* p) const {
        if (p) cmsCloseProfile(p);
    }
};
struct TransformDeleter {
    void operator()(void* t) const {
        if (t) cmsDeleteTransform(t);
    }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

// The document's own profile when it is usable for its mode; otherwise none.
Profile embeddedProfile(const ColorSpace& space, cmsColorSpaceSignature expected) {
    if (space.iccProfile.empty()) return nullptr;
    Profile p(cmsOpenProfileFromMem(space.iccProfile.data(), static_cast<cmsUInt32Number>(space.iccProfile.size())));
    // Bytes that fail to parse already give null. A profile that parses but describes another
    // colour space is dropped as well, so the document falls back to the plain rules.
    if (p && cmsGetColorSpace(p.get()) != expected) p.reset();
    return p;
}

Profile defaultProfile(ColorMode mode) {
    if (mode == ColorMode::Lab) return Profile(cmsCreateLab4Profile(nullptr));
    return nullptr;
}

// RGB and CMYK use an embedded profile only when it matches. Lab always gets the built-in Lab
// profile, and every other mode gets none.
Profile documentProfile(const ColorSpace& space) {
    switch (space.mode) {
    case ColorMode::Rgb: return embeddedProfile(space, cmsSigRgbData);
    case ColorMode::Cmyk: return embeddedProfile(space, cmsSigCmykData);
    case ColorMode::Lab: return defaultProfile(ColorMode::Lab);
    default: return nullptr;
    }
}

// RGB is the default because only RGB, CMYK and Lab ever have a profile to transform with.
cmsUInt32Number floatFormat(ColorMode mode) {
    switch (mode) {
    case ColorMode::Cmyk: return TYPE_CMYK_FLT;
    case ColorMode::Lab: return TYPE_Lab_FLT;
    default: return TYPE_RGB_FLT;
    }
}

// Normalised document samples <-> the units Little CMS uses for float pixels.
void toLcmsUnits(ColorMode mode, float* v) {
    if (mode == ColorMode::Cmyk) {
        // Stored CMYK is 1 - ink, while Little CMS wants ink in percent, so a stored 0.25 becomes
        // 75.
        for (int i = 0; i < 4; ++i) v[i] = (1.0f - v[i]) * 100.0f;
    } else if (mode == ColorMode::Lab) {
        // Lab: L is scaled to 0..100, and a and b to -128..127, so a stored 0.5 becomes -0.5.
        v[0] *= 100.0f;
        v[1] = v[1] * 255.0f - 128.0f;
        v[2] = v[2] * 255.0f - 128.0f;
    }
}
void fromLcmsUnits(ColorMode mode, float* v) {
    if (mode == ColorMode::Cmyk) {
        for (int i = 0; i < 4; ++i) v[i] = 1.0f - std::clamp(v[i] / 100.0f, 0.0f, 1.0f);
    } else if (mode == ColorMode::Lab) {
        v[0] = std::clamp(v[0] / 100.0f, 0.0f, 1.0f);
        v[1] = std::clamp((v[1] + 128.0f) / 255.0f, 0.0f, 1.0f);
        v[2] = std::clamp((v[2] + 128.0f) / 255.0f, 0.0f, 1.0f);
    }
}

// 32-bit RGB, Grayscale and Duotone samples hold linear light; every other case is taken as
// sRGB-encoded.
bool linearStorage(ColorMode mode, int depth) {
    return depth == 32 && (mode == ColorMode::Rgb || mode == ColorMode::Grayscale || mode == ColorMode::Duotone);
}

float luminance(float r, float g, float b) {
    return 0.2126f * srgbToLinear(r) + 0.7152f * srgbToLinear(g) + 0.0722f * srgbToLinear(b);
}

// Plain under-colour removal, for CMYK documents that carry no profile. Output is stored (inverted).
void naiveRgbToCmyk(const float* rgb, float* cmyk) {
    // K is what the brightest primary leaves. RGB (1, 0.5, 0) gives K = 0 and C, M, Y = 0, 0.5, 1,
    // which are stored inverted as 1, 0.5, 0, 1.
    const float k = 1.0f - std::max({rgb[0], rgb[1], rgb[2]});
    // Pure black (K = 1) would divide by zero, so it gets no C, M or Y.
    for (int i = 0; i < 3; ++i) cmyk[i] = k >= 1.0f ? 0.0f : (1.0f - rgb[i] - k) / (1.0f - k);
    cmyk[3] = k;
    for (int i = 0; i < 4; ++i) cmyk[i] = 1.0f - cmyk[i];
}
// Stored C = 1 (no cyan) with stored K = 0.5 gives red 0.5.
void naiveCmykToRgb(const float* stored, float* rgb) {
    // Stored samples are already 1 - ink, which is what each primary keeps.
    for (int i = 0; i < 3; ++i) rgb[i] = stored[i] * stored[3];
}

// Built only for a transform: making the sRGB profile samples its tone curves, which cost more than
// converting a watermark's pixels without one.
Profile srgbProfile() { return Profile(cmsCreate_sRGBProfile()); }

// Little CMS reads both profiles while building the transform, so temporaries such as
// srgbProfile() may close right after. A null transform becomes an editor error.
Transform makeTransform(const Profile& from, cmsUInt32Number fromFormat, const Profile& to, cmsUInt32Number toFormat) {
    Transform t(cmsCreateTransformTHR(nullptr, from.get(), fromFormat, to.get(), toFormat, INTENT_RELATIVE_COLORIMETRIC,
                                      cmsFLAGS_NOCACHE));
    if (!t) throw editorError("the colour conversion could not be set up");
    return t;
}

}  // namespace

// The sRGB decoding curve, applied without clamping its input; 0.5 decodes to about 0.214.
float srgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

float linearToSrgb(float v) {
    // The input is clamped first, so 32-bit values above 1 still encode to at most 1.
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

static bool isGrayLike(ColorMode mode) {
    // Grayscale, Duotone and any other mode with one colour channel are treated as a single gray
    // plane and never use a profile.
    return mode == ColorMode::Grayscale || mode == ColorMode::Duotone || colourChannelCount(mode) == 1;
}

namespace {

// sRGB samples as they are, without an embedded profile: a plane at a time, which is what most
// watermarks and documents need and several times quicker than converting pixel by pixel.
bool isPlainSrgb(const ColorSpace& space, int depth, const Profile& profile) {
    // An embedded RGB profile or 32-bit linear storage sends RGB through the row loop instead.
    return space.mode == ColorMode::Rgb && !profile && !linearStorage(space.mode, depth);
}

void plainRasterToRgba(const Raster& raster, bool hasAlpha, RgbaImage& out) {
    const std::size_t pixels = raster.pixelCount();
    for (int c = 0; c < 4; ++c) {
        float* px = out.pixels.data() + c;
        if (c == 3 && !hasAlpha) {
            for (std::size_t i = 0; i < pixels; ++i) px[i * 4] = 1.0f;
            continue;
        }
        for (std::size_t i = 0; i < pixels; ++i) px[i * 4] = std::clamp(raster.sample(c, i), 0.0f, 1.0f);
    }
}

// For RGB, planes 0..3 are the three colours followed by transparency, so the four RGBA slots copy
// straight across, unclamped.
void plainRgbaToRaster(const RgbaImage& image, Raster& out) {
    const std::size_t pixels = out.pixelCount();
    for (int c = 0; c < 4; ++c) {
        const float* px = image.pixels.data() + c;
        for (std::size_t i = 0; i < pixels; ++i) out.setSample(c, i, px[i * 4]);
    }
}

}  // namespace

RgbaImage rasterToRgba(const Raster& raster, const ColorSpace& space, bool hasAlpha) {
    const int colours = colourChannelCount(space.mode);
    // Every colour plane, plus the alpha plane read below, must exist; CMYK with alpha needs five.
    if (raster.planeCount() < colours + (hasAlpha ? 1 : 0)) throw editorError("the image lacks colour channels");
    RgbaImage out(raster.width(), raster.height());
    const bool linear = linearStorage(space.mode, raster.depth());

    Profile docProfile = isGrayLike(space.mode) ? nullptr : documentProfile(space);
    if (isPlainSrgb(space, raster.depth(), docProfile)) {
        plainRasterToRgba(raster, hasAlpha, out);
        return out;
    }
    Transform transform;
    if (docProfile) transform = makeTransform(docProfile, floatFormat(space.mode), srgbProfile(), TYPE_RGB_FLT);

    // A row at a time, so Little CMS converts whole rows in one call.
    const auto width = static_cast<std::size_t>(raster.width());
    std::vector<float> in(width * static_cast<std::size_t>(colours)), rgb(width * 3);
    for (std::size_t y = 0; y < static_cast<std::size_t>(raster.height()); ++y) {
        const std::size_t first = y * width;
        for (std::size_t x = 0; x < width; ++x)
            for (int c = 0; c < colours; ++c)
                in[x * static_cast<std::size_t>(colours) + static_cast<std::size_t>(c)] = raster.sample(c, first + x);
        for (std::size_t x = 0; x < width; ++x) {
            float* v = &in[x * static_cast<std::size_t>(colours)];
            float* o = &rgb[x * 3];
            if (isGrayLike(space.mode)) {
                o[0] = o[1] = o[2] = linear ? linearToSrgb(v[0]) : v[0];
            } else if (transform) {
                // With a transform, the samples are only rescaled in place here; Little CMS
                // converts the whole row after this loop.
                toLcmsUnits(space.mode, v);
            } else if (space.mode == ColorMode::Cmyk) {
                naiveCmykToRgb(v, o);
            } else {
                // Profile-less RGB is taken as sRGB, re-encoded from linear light at 32 bits.
                for (int c = 0; c < 3; ++c) o[c] = linear ? linearToSrgb(v[c]) : v[c];
            }
        }
        if (transform) cmsDoTransform(transform.get(), in.data(), rgb.data(), static_cast<cmsUInt32Number>(width));
        for (std::size_t x = 0; x < width; ++x) {
            float* px = &out.pixels[(first + x) * 4];
            for (int c = 0; c < 3; ++c) px[c] = std::clamp(rgb[x * 3 + static_cast<std::size_t>(c)], 0.0f, 1.0f);
            // Transparency is the plane right after the colours; without one, every pixel is
            // opaque.
            px[3] = hasAlpha ? std::clamp(raster.sample(colours, first + x), 0.0f, 1.0f) : 1.0f;
        }
    }
    return out;
}

Raster rgbaToRaster(const RgbaImage& image, const ColorSpace& space, int depth) {
    const int colours = colourChannelCount(space.mode);
    Raster out(image.width, image.height, depth, colours + 1);
    const bool linear = linearStorage(space.mode, depth);

    Profile docProfile = isGrayLike(space.mode) ? nullptr : documentProfile(space);
    if (isPlainSrgb(space, depth, docProfile)) {
        plainRgbaToRaster(image, out);
        return out;
    }
    Transform transform;
    if (docProfile) transform = makeTransform(srgbProfile(), TYPE_RGB_FLT, docProfile, floatFormat(space.mode));

    const auto width = static_cast<std::size_t>(image.width);
    std::vector<float> rgb(width * 3), converted(width * 4);
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        const std::size_t first = y * width;
        for (std::size_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[x * 3 + static_cast<std::size_t>(c)] = image.pixels[(first + x) * 4 + static_cast<std::size_t>(c)];
        if (transform)
            cmsDoTransform(transform.get(), rgb.data(), converted.data(), static_cast<cmsUInt32Number>(width));
        // Little CMS packs its output at the mode's channel count (3 for Lab, 4 for CMYK), so the
        // step follows colours.
        const std::size_t stride = transform ? static_cast<std::size_t>(colours) : 4;
        for (std::size_t x = 0; x < width; ++x) {
            const float* px = &rgb[x * 3];
            float v[4] = {0, 0, 0, 0};
            if (isGrayLike(space.mode)) {
                // Pure red gives linear luminance 0.2126, which is kept for 32-bit storage and
                // otherwise encoded to about 0.50.
                const float lum = luminance(px[0], px[1], px[2]);
                v[0] = linear ? lum : linearToSrgb(lum);
            } else if (transform) {
                std::copy_n(&converted[x * stride], colours, v);
                fromLcmsUnits(space.mode, v);
            } else if (space.mode == ColorMode::Cmyk) {
                naiveRgbToCmyk(px, v);
            } else {
                for (int c = 0; c < 3; ++c) v[c] = linear ? srgbToLinear(px[c]) : px[c];
            }
            for (int c = 0; c < colours; ++c) out.setSample(c, first + x, v[c]);
            // Alpha is copied unclamped from the image's fourth slot into the last plane.
            out.setSample(colours, first + x, image.pixels[(first + x) * 4 + 3]);
        }
    }
    return out;
}

}  // namespace stampwell::editor
