#pragma once

#include <memory>

namespace ui {
class Image;
}

namespace quillmoren {

class HistoryProvider;

// Keeps the pictures of the edit histories in a fraction of their memory,
// under their images and apart from the histories' rules:
//   - each added picture is kept as tiles shared with the entry it follows
//     (cg::Image::keepAsTiles, on the settling thread), so an entry holds
//     only the tiles it changed;
//   - the entries on screen and beside it (current index ± 1) keep their
//     tiles warm; the others' are compressed in the background;
//   - an entry's contiguous pixels go while nothing but the histories holds
//     its image; the next read restores them. A reader holding the image
//     keeps them, and its tiles borrow them rather than keep copies.
// Every history registers itself while it lives. Main thread only.
namespace historypictures {

void enroll(const HistoryProvider& provider);
void withdraw(const HistoryProvider& provider);
// After `provider` added its current entry: has it tiled against the entry
// before.
void added(const HistoryProvider& provider);
// Brings warmth and contiguous pixels in line with what the histories and the
// rest of the program hold now. Also runs on the main queue after a read
// restored pixels, and once an added entry is tiled.
void settle();
// `image` for a thread other than the main one to read: however that thread
// lets go of it, the hold on `image` itself goes on the main queue, so that a
// settle that counts it as gone comes after the thread's reads.
std::shared_ptr<ui::Image> lentOffTheMainThread(std::shared_ptr<ui::Image> image);

}  // namespace historypictures
}  // namespace quillmoren
