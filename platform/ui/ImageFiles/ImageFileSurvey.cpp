/*
 * Tells a file's format from its first bytes and sends it to that format's survey. The survey
 * records the file's size and what was found wrong with it. formatOf needs only a header, and `of`
 * reads the first 16 bytes through the window before handing the whole window to the chosen
 * survey. The chaining setters let a survey return its finding and reason in one statement.
 */
#include "platform/ui/ImageFiles/ImageFileSurvey.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/ui/ImageFiles/ByteView.h"
#include "platform/ui/ImageFiles/ByteWindow.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/ImageFormatSurveys.h"

namespace ui {

const char* ImageFileSurvey::formatOf(std::span<const std::uint8_t> bytes) {
    const ByteView file(bytes);
    // The JPEG start-of-image marker. Nothing after it is checked here.
    if (file.matches(0, "\xFF\xD8")) return "jpeg";
    if (file.matches(0, "\x89PNG\r\n\x1A\n")) return "png";
    if (file.matches(0, "GIF87a") || file.matches(0, "GIF89a")) return "gif";
    if (file.matches(0, "BM")) return "bmp";
    if (file.matches(0, "RIFF") && file.matches(8, "WEBP")) return "webp";
    // Classic TIFF (42) and BigTIFF (43), each in little-endian ("II") and big-endian ("MM") byte
    // order.
    if (file.matches(0, std::string_view("II*\0", 4)) || file.matches(0, std::string_view("MM\0*", 4)) ||
        file.matches(0, std::string_view("II+\0", 4)) || file.matches(0, std::string_view("MM\0+", 4)))
        return "tiff";
    // The empty name means unknown, and callers test its first character.
    return "";
}

ImageFileSurvey ImageFileSurvey::of(ByteWindow& file) {
    using Survey = ImageFileSurvey (*)(ByteWindow&);
    // Built once on first use. surveyJpeg also takes a layout pointer elsewhere, so it is wrapped
    // to fit the one-argument pointer type.
    static const std::map<std::string_view, Survey> surveys = {
        {"jpeg", [](ByteWindow& bytes) { return surveyJpeg(bytes); }},
        {"png", surveyPng},
        {"gif", surveyGif},
        {"bmp", surveyBmp},
        {"webp", surveyWebp},
        {"tiff", surveyTiff},
    };
    // Sixteen bytes cover the furthest check, "WEBP" at offset 8. The length is clamped to the
    // file's size so `at` does not refuse a short file.
    const auto survey = surveys.find(
        formatOf(file.at(0, static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), 16)))));
    // An unknown or unreadable header gives the default survey.
    return survey == surveys.end() ? ImageFileSurvey{} : survey->second(file);
}

bool ImageFileSurvey::isBeyondPixelCap() const {
    // For example, 10001 × 10000 is 100,010,000 pixels, which is just over the cap.
    return width * height > ImageDecoder::maxPixelCount;
}

ImageFileSurvey& ImageFileSurvey::truncated(std::string why) {
    // Each setter overwrites any earlier finding and detail and returns the survey itself.
    finding = Finding::truncated;
    detail = std::move(why);
    return *this;
}

ImageFileSurvey& ImageFileSurvey::damaged(std::string why) {
    finding = Finding::damaged;
    detail = std::move(why);
    return *this;
}

ImageFileSurvey& ImageFileSurvey::unsupportedKind(std::string why) {
    finding = Finding::unsupportedKind;
    detail = std::move(why);
    return *this;
}

ImageFileSurvey& ImageFileSurvey::cannotFillItsSize() {
    // For example, "its pixel data cannot fill 640 × 480 pixels".
    return truncated("its pixel data cannot fill " + std::to_string(width) + " × " + std::to_string(height) +
                     " pixels");
}

}  // namespace ui
