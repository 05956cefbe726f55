/*
 * Picks a format's survey by the file's leading signature bytes, and gives the helpers with which
 * a survey records why a file is refused.
 */
#include "platform/ui/ImageFileSurvey.h"

#include "platform/ui/ByteView.h"
#include "platform/ui/ImageFormatSurveys.h"

namespace ui {

ImageFileSurvey ImageFileSurvey::of(std::span<const std::uint8_t> bytes) {
    const ByteView file(bytes);
    if (file.matches(0, "\xFF\xD8")) return surveyJpeg(bytes);
    if (file.matches(0, "\x89PNG\r\n\x1A\n")) return surveyPng(bytes);
    if (file.matches(0, "GIF87a") || file.matches(0, "GIF89a")) return surveyGif(bytes);
    if (file.matches(0, "BM")) return surveyBmp(bytes);
    if (file.matches(0, "RIFF") && file.matches(8, "WEBP")) return surveyWebp(bytes);
    // TIFF in either byte order, classic or BigTIFF.
    if (file.matches(0, std::string_view("II*\0", 4)) || file.matches(0, std::string_view("MM\0*", 4)) ||
        file.matches(0, std::string_view("II+\0", 4)) || file.matches(0, std::string_view("MM\0+", 4)))
        return surveyTiff(bytes);
    // No known signature: the default-constructed survey.
    return {};
}

ImageFileSurvey& ImageFileSurvey::truncated(std::string why) {
    finding = Finding::truncated;
    detail = std::move(why);
    // Returning the survey lets a format survey record its finding and return in one statement.
    return *this;
}

ImageFileSurvey& ImageFileSurvey::damaged(std::string why) {
    finding = Finding::damaged;
    detail = std::move(why);
    return *this;
}

ImageFileSurvey& ImageFileSurvey::cannotFillItsSize() {
    // This reads width and height, so they must be set before it is called.
    return truncated("its pixel data cannot fill " + std::to_string(width) + " × " + std::to_string(height) +
                     " pixels");
}

}  // namespace ui
