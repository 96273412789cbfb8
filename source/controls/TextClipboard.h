// The toolkit's window onto the system clipboard, and an in-memory clipboard for headless use.
#pragma once

#include <string>

class VCEdit;

// One process-wide instance, made by the application shell at start-up; the edits copy and paste through it.
// Without an instance their clipboard operations and the clipboard menu do nothing. Input-thread only.
class TextClipboard {
public:
    using MenuHook = void (*)(VCEdit* edit);

    // Becomes the process-wide instance, replacing an earlier one.
    TextClipboard();
    TextClipboard(const TextClipboard&) = delete;
    TextClipboard& operator=(const TextClipboard&) = delete;
    // Clears the process-wide instance only when it is this object.
    virtual ~TextClipboard();

    // Slot 2: the clipboard's text as UTF-8; false when it holds no text.
    virtual bool GetText(std::string& out) = 0;
    // Slot 3: replaces the clipboard's content with the text; true on success.
    virtual bool SetText(const char* utf8) = 0;
    // Slot 4: saves the clipboard's image to a file and gives its path; false without one.
    virtual bool GetImage(std::string& path);
    // Slot 5: puts the image read from the file on the clipboard.
    virtual bool SetImage(const char* path);

    // The process-wide instance, or null.
    static TextClipboard* Get();

    // Opens the application's clipboard menu for an edit; set by the application after construction.
    MenuHook menuHook = nullptr;
};

// Keeps the text in memory: for tests, fuzzing and a shell without a system clipboard. An image path can be
// held too, to stand for a clipboard that holds only an image.
class MemoryTextClipboard : public TextClipboard {
public:
    MemoryTextClipboard() = default;
    ~MemoryTextClipboard() override = default;

    bool GetText(std::string& out) override;
    bool SetText(const char* utf8) override;
    bool GetImage(std::string& path) override;
    bool SetImage(const char* path) override;

    std::string text;
    bool hasText = false;
    std::string imagePath;
    bool hasImage = false;
    bool failSet = false;  // makes SetText fail, as a system clipboard may
};
