#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ui {

// Writes bytes to a new file of a folder, never replacing a file and never
// leaving half a file: the folder is made when missing, the bytes are
// written in full under a hidden temporary name there and flushed to the
// disk, and only then does the file get its name, by a rename that fails
// rather than replace a file. A name taken meanwhile moves on to the next.
// On any failure (the folder cannot be made or written, the disk is full)
// the temporary file is removed.
struct NewFileWriter {
    struct Outcome {
        // The written file's path, or empty with `error` set.
        std::string path;
        std::string error;
        // The system's number for the failure (an errno value); 0 when
        // there was no folder to write into.
        int errorNumber = 0;
        // Whether the folder failed (it could not be made, opened or given
        // a new file) rather than the file (its bytes or its name).
        bool inFolder = false;
    };

    // `nameAt(n)` gives the n-th name to try, counting from 1.
    static Outcome write(const std::string& folder, const std::function<std::string(int)>& nameAt,
                         std::span<const std::uint8_t> bytes);
};

}  // namespace ui
