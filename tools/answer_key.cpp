/*
 * Builds a JSON document by hand in one string that is handed from helper to helper, each
 * appending one complete value and leaving commas and line breaks between values to its caller.
 * WriteAnswerKey puts down the steps first, then the menus with their rows, and sends the text to
 * the stream after each menu. Each row asks PictureOf which picture it shows, so the image list
 * given must be the one bound to the menus. Stream errors are left for the caller to check.
 */
#include "tools/answer_key.h"

#include "images/image_column.h"
#include "images/item_bitmap_image.h"

#include <cstdio>
#include <ostream>

namespace {

// A JSON string: UTF-8 as it is, quotes, backslashes and control characters escaped.
void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as a
            // control character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendStrings(std::string& out, const std::vector<std::string>& texts)
{
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendString(out, texts[i]);
    }
    out += ']';
}

const char* boolean(bool value)
{
    return value ? "true" : "false";
}

void appendRow(std::string& out, const menu::RowReading& row, const menu::ImageListInfo* images)
{
    const RowPicture picture = PictureOf(row, images);
    out += "{\"name\": ";
    appendString(out, row.item->Name());
    out += ", \"caption\": ";
    appendString(out, row.caption);
    out += ", \"access_key\": ";
    // A row without an access key reads null, not an empty string.
    if (row.accessKey.empty())
        out += "null";
    else
        appendString(out, row.accessKey);
    // The std::string starts the sum because two character pointers cannot be added.
    out += std::string(", \"separator\": ") + boolean(row.kind == menu::RowKind::Separator);
    out += std::string(", \"submenu\": ") + boolean(row.kind == menu::RowKind::Submenu);
    out += std::string(", \"enabled\": ") + boolean(row.enabled);
    out += std::string(", \"checked\": ") + boolean(row.checked);
    out += std::string(", \"radio\": ") + boolean(row.radio);
    out += ", \"shortcut\": ";
    appendString(out, row.shortCut);
    out += ", \"picture\": {\"image\": ";
    // Tests whether an index is there, not its value, so the list's first image is written as 0
    // and only a row without a list image as null.
    out += picture.image ? std::to_string(*picture.image) : "null";
    out += std::string(", \"own_bitmap\": ") + boolean(picture.ownBitmap) + "}";
    out += ", \"hint\": ";
    appendString(out, row.hint);
    out += ", \"help_context\": " + std::to_string(row.helpContext) + "}";
}

void appendStep(std::string& out, const AnswerKeyStep& step)
{
    // An empty press is what marks a step as a choice; its code and consumed are then not written.
    if (step.press.empty()) {
        out += "{\"choose\": ";
        appendStrings(out, step.choose);
        out += "}";
        return;
    }
    out += "{\"press\": ";
    appendString(out, step.press);
    out += ", \"code\": " + std::to_string(step.code) +
           ", \"consumed\": " + boolean(step.consumed) + "}";
}

} // namespace

// Gives a list index or the own-bitmap flag, never both; an empty result means no picture. The
// row's item must be set, as it is read at once, while a null image list is allowed and counts as
// a list of no images.
RowPicture PictureOf(const menu::RowReading& row, const menu::ImageListInfo* images)
{
    // The bar's titles are the toolkit's, and a separator carries no picture.
    const menu::TMenuItem& item = *row.item;
    if (row.kind == menu::RowKind::Separator || item.Level() < 2)
        return {};
    // As the rows are given their pictures: a bitmap counts only where it can be drawn.
    const bool bitmap = item.HasBitmap() && !images::DecodeItemBitmap(*item.Bitmap()).isNull();
    switch (images::ImageColumnOf(images != nullptr, images ? images->Count() : 0,
                                  item.ImageIndex(), item.Checked(), item.RadioItem(), bitmap)) {
    case images::ImageColumn::ListImage: return {item.ImageIndex(), false};
    case images::ImageColumn::Bitmap: return {std::nullopt, true};
    // Marks are no pictures here: the row's checked and radio values already tell of them.
    case images::ImageColumn::None:
    case images::ImageColumn::CheckMark:
    case images::ImageColumn::RadioMark: break;
    }
    return {};
}

void WriteAnswerKey(std::ostream& stream, const std::string& program,
                    const std::vector<AnswerKeyStep>& steps,
                    const std::vector<menu::MenuReading>& menus, const menu::ImageListInfo* images)
{
    // One menu's row a line, so that the document reads and compares as text too; written a
    // menu at a time.
    std::string out =
        "{\n  \"version\": " + std::to_string(kAnswerKeyVersion) + ",\n  \"program\": ";
    appendString(out, program);
    out += ",\n  \"after\": [";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out += i > 0 ? ",\n    " : "\n    ";
        appendStep(out, steps[i]);
    }
    // With no steps the bracket closes on the same line, giving [].
    out += steps.empty() ? "],\n" : "\n  ],\n";
    out += "  \"menus\": [";
    for (std::size_t m = 0; m < menus.size(); ++m) {
        out += m > 0 ? ",\n    {\"path\": " : "\n    {\"path\": ";
        appendStrings(out, menus[m].path);
        out += ", \"rows\": [";
        for (std::size_t r = 0; r < menus[m].rows.size(); ++r) {
            out += r > 0 ? ",\n      " : "\n      ";
            appendRow(out, menus[m].rows[r], images);
        }
        out += menus[m].rows.empty() ? "]}" : "\n    ]}";
        // The first write also carries the heading and the steps. Clearing the text afterwards
        // keeps them from being written twice; the comma between two menus is put at the start of
        // the later one.
        stream << out;
        out.clear();
    }
    out += menus.empty() ? "]\n}\n" : "\n  ]\n}\n";
    // Writes the closing brackets, and with no menus the whole document, since nothing has gone
    // out before.
    stream << out;
}
