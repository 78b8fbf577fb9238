#pragma once
// For tests: a gate that holds the layer's work of one kind, on every thread but the
// marked main thread (PdfMainThreadReads.h), before it reads anything, until the test
// opens it. A test that must see the program while such work is under way (a window
// saying "please wait", the main thread answering) holds the work there, so that a fast
// machine cannot end it before the test looks and a slow one cannot keep it from
// starting. Without a gate in place a call costs one load.
#include <condition_variable>
#include <mutex>

namespace pdflib {

// Decode: a JPEG 2000 picture's decode, inside the drawing or read that needs it, where
// the process's one turn at the decoder would be had (routes/PdfJpxTurn.h).
// PictureRead: a large picture's read for every context of its file version
// (routes/PdfPictureReads.h), held once it is this read's to make, before it reads, so
// that a test sees the loads that wait for it.
// ProgramRead: a font program's read for every context of its file version
// (routes/PdfSharedFontPrograms.h), held likewise.
enum class GatedWork { Open, Draw, Text, Layers, Decode, PictureRead, ProgramRead, Count };

class WorkGate {
public:
    // One gate of a kind at a time; closed from the start.
    explicit WorkGate(GatedWork kind);
    // Opens the gate first: nothing stays held past the test.
    ~WorkGate();
    WorkGate(const WorkGate &) = delete;
    WorkGate &operator=(const WorkGate &) = delete;

    // Until some work is held at the gate, or `ms` have passed; whether one is.
    bool waitUntilHeld(int ms);
    // How many calls are held now, and have passed it since it was made.
    int held() const;
    int passed() const;
    void open();

    // The layer's own: at the start of each call of that kind.
    static void pass(GatedWork kind);

private:
    const GatedWork mKind;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
    int mHeld = 0;
    int mPassed = 0;
};

}  // namespace pdflib
