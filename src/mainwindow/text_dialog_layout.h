#pragma once

#include <string_view>

// Where the text dialog's parts go for a client size: the prompt box on top, as high as its wrapped text,
// the text box below it, the tool row at the bottom and the two buttons at the right end of that row.

// Mean width of a byte and height of a line in the dialog's font, in pixels.
struct GlyphMetrics {
    float glyphWidth = 0;
    float lineHeight = 0;
};

struct DialogRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DialogRect&) const = default;
};

struct DialogSize {
    int width = 0;
    int height = 0;

    bool operator==(const DialogSize&) const = default;
};

// The sizes of the parts the layout places but does not size.
struct TextDialogFixedParts {
    DialogSize toolRow;
    DialogSize okButton;
    DialogSize cancelButton;
};

struct TextDialogLayout {
    DialogRect prompt;
    DialogRect text;
    DialogRect toolRow;
    DialogRect okButton;
    DialogRect cancelButton;
};

// The margin a request asks for, 5 when it asks for 0 or less.
int textDialogMargin(int requested);

// The pixel height of the text wrapped at width pixels: each CR LF line takes as many lines as its bytes
// fill, an empty line one, and a final CR LF one more. A width narrower than one glyph still fits one byte
// a line.
int estimateTextHeight(std::string_view text, int width, GlyphMetrics metrics);

TextDialogLayout layoutTextDialog(DialogSize client, int margin, std::string_view prompt,
                                  GlyphMetrics metrics, const TextDialogFixedParts& parts);

// The client size that gives the text box the wanted size (a wanted size of 0 keeps that direction of the
// current client size), with the prompt as high as promptHeight.
DialogSize textDialogClientSize(DialogSize current, float wantedWidth, float wantedHeight, int margin,
                                int promptHeight, int okButtonHeight);
