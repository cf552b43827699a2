// vekpg's core: the table of record types and their fields, the line syntax, the encoder from
// fields to record bytes and the decoder back. Every decoded record is encoded again and compared
// with its bytes; a record that would not come back identical is written as raw bytes instead.
#include "pgtext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/base.h"
#include "input/input.h"
#include "platform/headless/input_script.h"
#include "platform/plat_charset.h"
#include "screens/formats.h"
#include "screens/records.h"
#include "screens/screenfiles.h"

namespace vekpg {
namespace {

// ---- Record types --------------------------------------------------------------------------

enum class Kind {
    Byte,    // 0 ... 255
    SByte,   // a byte shown signed (-128 ... 127), 0 ... 255 accepted
    SWord,   // a 16-bit word shown signed, 0 ... 65535 accepted
    Text,    // NUL-terminated text of any length
    Bitmap,  // 9-byte area
    Content, // width + 1 byte area
    Letter,  // one byte written as a one-character text
};

// One field of a record, as both the encoder and the decoder use it: its key in the text and the
// form of its bytes.
struct FieldDef {
    const char* name;
    Kind kind;
    // An optional field may be absent from the end of a record. The bytes hold no mark for it, so
    // optional fields have to come last in their type.
    bool optional = false;
    // What numberField gives when the source leaves the field out: a window without "current" gets
    // -1, stored as FF FF.
    long long defaultNumber = 0;
};

// The fields stand in byte order, directly after the frame. Encoder::typed and decodeTyped walk
// the same list, so a change here alters writing and reading together.
struct TypeDef {
    uint8_t letter;
    const char* word;
    std::vector<FieldDef> fields;
};

// The four words that follow the type letter and the length in each typed record, at offsets 3, 5,
// 7 and 9. A raw record may leave them out.
const FieldDef kFrame[] = {
    {"col", Kind::SWord}, {"row", Kind::SWord}, {"width", Kind::SWord}, {"height", Kind::SWord}};

// Built on the first call and kept until the program ends, so the TypeDef pointers handed out by
// typeByWord and typeByLetter stay valid. Titles are not listed, because their number and presence
// depend on title_flag; Encoder::title and decodeTyped handle them apart.
const std::vector<TypeDef>& typeTable() {
    static const std::vector<TypeDef> table = {
        {'D',
         "window",
         {{"background", Kind::Byte},
          {"current", Kind::SWord, false, -1},
          {"movable", Kind::Byte},
          {"title_flag", Kind::Byte}}},
        {'P', "box", {{"colour", Kind::Byte}}},
        {'K',
         "frame",
         {{"fill", Kind::Byte},
          {"style", Kind::Byte},
          {"variant", Kind::SByte},
          {"fill_flag", Kind::Byte}}},
        {'T', "text", {{"fg", Kind::Byte}, {"style", Kind::Byte}, {"label", Kind::Text}}},
        {'M',
         "picture",
         {{"bitmap", Kind::Bitmap},
          {"fg", Kind::Byte},
          {"style", Kind::Byte},
          {"label", Kind::Text}}},
        {'B',
         "button",
         {{"name", Kind::Text},
          {"colours", Kind::Byte},
          {"style", Kind::Byte},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"label", Kind::Text},
          {"action", Kind::Text},
          {"variant", Kind::SByte, true}}},
        {'Z',
         "zone",
         {{"name", Kind::Text},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"action", Kind::Text},
          {"bitmap", Kind::Bitmap, true},
          {"frame", Kind::Byte, true}}},
        {'S',
         "field",
         {{"name", Kind::Text},
          {"fg", Kind::Byte},
          {"style", Kind::Byte},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"format", Kind::Letter},
          {"flags", Kind::Byte},
          {"digits", Kind::Byte},
          {"decimals", Kind::Byte},
          {"content", Kind::Content}}},
        {'I',
         "checkbox",
         {{"name", Kind::Text},
          {"fg", Kind::Byte},
          {"style", Kind::Byte},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"checked", Kind::Byte},
          {"label", Kind::Text}}},
        {'C',
         "choice",
         {{"name", Kind::Text},
          {"fg", Kind::Byte},
          {"style", Kind::Byte},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"checked", Kind::Byte},
          {"label", Kind::Text}}},
        {'L',
         "list",
         {{"name", Kind::Text},
          {"fg", Kind::Byte},
          {"background", Kind::Byte},
          {"content_object", Kind::SWord, false, -1},
          {"selection", Kind::Byte},
          {"style", Kind::Byte},
          {"state", Kind::Byte},
          {"key", Kind::Text}}},
        {'H',
         "handle",
         {{"name", Kind::Text},
          {"state", Kind::Byte},
          {"key", Kind::Text},
          {"movable", Kind::Byte},
          {"resizable", Kind::Byte}}},
    };
    return table;
}

// The match is exact; null makes Encoder::run report an unknown object type.
const TypeDef* typeByWord(std::string_view word) {
    for (const TypeDef& t : typeTable())
        if (word == t.word) return &t;
    return nullptr;
}

// Null for a letter outside the table, which sends the record to decodeRaw.
const TypeDef* typeByLetter(uint8_t letter) {
    for (const TypeDef& t : typeTable())
        if (letter == t.letter) return &t;
    return nullptr;
}

// The word of a line that gives a record's bytes directly. It is not in typeTable, so Encoder::run
// has to test for it before looking the word up.
constexpr const char* kRawWord = "record";

// ---- Records as named fields --------------------------------------------------------------------

struct Value {
    // Chooses the member that counts: 'bytes' when true, 'number' when false. The bytes are in
    // code page 850 and may contain NULs.
    bool isText = false;
    long long number = 0;
    std::string bytes;
};

Value number(long long n) { return Value{false, n, {}}; }
Value text(std::string b) { return Value{true, 0, std::move(b)}; }

// The meeting point of the two directions: LineParser and the decoders fill it, Encoder and print
// read it. Fields keep the order in which they were added and may repeat, as the titles of a
// window do.
struct Record {
    int line = 0;
    std::string word;
    std::vector<std::pair<std::string, Value>> fields;

    // Gives the first field of that name, so repeated titles must be collected by a loop instead.
    // The pointer is good until the next add, which may move the fields.
    const Value* find(std::string_view name) const {
        for (const auto& f : fields)
            if (f.first == name) return &f.second;
        return nullptr;
    }
    void add(std::string name, Value v) { fields.emplace_back(std::move(name), std::move(v)); }
};

// ---- Encoding -----------------------------------------------------------------------------------

class Encoder {
  public:
    // Keeps references to the record and the error list, so both must outlive it. It serves one
    // record: out_ and failed_ are not reset.
    Encoder(const Record& r, std::vector<Diagnostic>& errors) : r_(r), errors_(errors) {}

    // Appends the finished record to 'out'; on false, 'out' is unchanged and the reasons are in
    // the error list.
    bool run(std::vector<uint8_t>& out);

  private:
    // Notes the mistake and lets the encoding go on, so that one line can report several wrong
    // fields; failed_ keeps the damaged bytes from reaching the output.
    void error(const std::string& field, const std::string& message) {
        errors_.push_back({r_.line, field, message});
        failed_ = true;
    }
    long long numberField(const FieldDef& f);
    std::string textField(const char* name, const std::string& fallback = {});
    // Low byte first: 0x0123 is stored as 23 01, the order in which run patches the length.
    void word(uint16_t w) {
        out_.push_back(uint8_t(w));
        out_.push_back(uint8_t(w >> 8));
    }
    void area(const char* name, const std::string& bytes, long long size);
    void checkKeys(const std::vector<std::string>& allowed, bool repeatTitle);
    bool typed(const TypeDef& t);
    bool raw();
    void title(long long width);

    const Record& r_;
    std::vector<Diagnostic>& errors_;
    std::vector<uint8_t> out_;
    bool failed_ = false;
};

// A missing field is no error: it takes its default, which is 0 unless the table says otherwise. A
// wrong one is reported and replaced by 0, so that the following fields can still be checked.
long long Encoder::numberField(const FieldDef& f) {
    const Value* v = r_.find(f.name);
    if (!v) return f.defaultNumber;
    if (v->isText) {
        error(f.name, "expects a number");
        return 0;
    }
    long long lo = 0, hi = 255;
    if (f.kind == Kind::SByte) lo = -128;
    // Both ways of writing a word are accepted, since -1 and 65535 give the same bytes FF FF; the
    // decoder writes the signed one.
    if (f.kind == Kind::SWord) lo = -32768, hi = 65535;
    if (v->number < lo || v->number > hi) {
        error(f.name, "value " + std::to_string(v->number) + " outside " + std::to_string(lo) +
                          " ... " + std::to_string(hi));
        return 0;
    }
    return v->number;
}

// As in numberField, a missing text is no error; the fallback is returned both then and after a
// number was refused.
std::string Encoder::textField(const char* name, const std::string& fallback) {
    const Value* v = r_.find(name);
    if (!v) return fallback;
    if (!v->isText) {
        error(name, "expects a text in double quotes");
        return fallback;
    }
    return v->bytes;
}

// Writes a field of fixed size, padded with NULs: "Dupont" in a field of width 20 gives 6 bytes
// and 15 NULs, 21 in all. Nothing is cut; a text that is too long is an error.
void Encoder::area(const char* name, const std::string& bytes, long long size) {
    // The test comes before the conversion to size_t, which would turn a negative size into a huge
    // one. A width of -5 leaves -4 bytes and ends here.
    if (size < 0) {
        error(name, "no room: the width leaves " + std::to_string(size) + " bytes");
        return;
    }
    if (static_cast<long long>(bytes.size()) > size) {
        error(name, "text of " + std::to_string(bytes.size()) + " bytes does not fit its " +
                        std::to_string(size) + "-byte area");
        return;
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    out_.insert(out_.end(), size_t(size) - bytes.size(), 0);
}

// Finds misspelt names, which would otherwise pass silently as missing fields with their defaults,
// and names given twice, of which find would use only the first.
void Encoder::checkKeys(const std::vector<std::string>& allowed, bool repeatTitle) {
    for (size_t i = 0; i < r_.fields.size(); ++i) {
        const std::string& name = r_.fields[i].first;
        bool known = false;
        for (const std::string& a : allowed) known = known || a == name;
        if (!known) {
            error(name, "no such field in a " + r_.word);
            continue;
        }
        // A window may carry one title per language; title() checks their number instead.
        if (repeatTitle && name == "title") continue;
        for (size_t j = 0; j < i; ++j)
            if (r_.fields[j].first == name) error(name, "given twice");
    }
}

// Writes what follows a window's fixed fields: nothing when title_flag is 0, one area of width + 1
// bytes, or the byte FF, a count and one such area per language.
void Encoder::title(long long width) {
    // A title_flag that is missing or given as text counts as 0 here; the wrong type was already
    // reported when the field itself was encoded.
    long long flag =
        r_.find("title_flag") && !r_.find("title_flag")->isText ? r_.find("title_flag")->number : 0;
    std::vector<const Value*> titles;
    for (const auto& f : r_.fields)
        if (f.first == "title") titles.push_back(&f.second);
    const Value* languages = r_.find("languages");
    if (flag == 0) {
        if (!titles.empty()) error("title", "a title needs title_flag other than 0");
        if (languages) error("languages", "a title needs title_flag other than 0");
        return;
    }
    // Tested before the titles are used below, because a number would leave 'bytes' empty and pass
    // as an empty title.
    for (const Value* t : titles)
        if (!t->isText) return error("title", "expects a text in double quotes");
    if (languages) {
        FieldDef def{"languages", Kind::Byte};
        long long n = numberField(def);
        // After an earlier mistake the count may be the 0 that numberField substitutes, and
        // comparing the titles with it would add a misleading error.
        if (failed_) return;
        if (static_cast<long long>(titles.size()) != n)
            return error("title", "languages=" + std::to_string(n) + " needs " + std::to_string(n) +
                                      " titles, " + std::to_string(titles.size()) + " given");
        // With languages=2 and width 39, the record gets FF 02 and then two areas of 40 bytes, in
        // the order of the titles in the source.
        out_.push_back(0xFF);
        out_.push_back(uint8_t(n));
        for (const Value* t : titles) area("title", t->bytes, width + 1);
        return;
    }
    if (titles.size() > 1) return error("title", "several titles need languages=");
    std::string t = titles.empty() ? std::string() : titles[0]->bytes;
    // decodeTyped tells the two forms apart by this first byte alone, so a single title beginning
    // with it would be read back as a list of languages.
    if (!t.empty() && uint8_t(t[0]) == 0xFF)
        return error("title", "a single title cannot begin with \\xFF (that marks titles per "
                              "language: use languages=)");
    // With title_flag set and no title given, this writes an area of NULs, because the flag
    // promises that an area follows.
    area("title", t, width + 1);
}

// Writes the record in the order letter, length, frame, the type's fields, titles, extra bytes.
// The trailer and the real length are left to run.
bool Encoder::typed(const TypeDef& t) {
    std::vector<std::string> allowed;
    for (const FieldDef& f : kFrame) allowed.push_back(f.name);
    for (const FieldDef& f : t.fields) allowed.push_back(f.name);
    allowed.push_back("extra");
    if (t.letter == 'D') {
        allowed.push_back("languages");
        allowed.push_back("title");
    }
    checkKeys(allowed, t.letter == 'D');

    out_.push_back(t.letter);
    // Keeps the place of the length in bytes 1 and 2, which run fills in once the size is known.
    word(0);
    long long width = 0;
    for (const FieldDef& f : kFrame) {
        long long v = numberField(f);
        // The width sizes the content and title areas, so it is brought to the signed form that
        // decodeTyped reads: 65535 becomes -1, and such an area then has 0 bytes.
        if (std::strcmp(f.name, "width") == 0) width = static_cast<int16_t>(uint16_t(v));
        word(uint16_t(v));
    }
    bool optionalMissing = false;
    const char* missingName = "";
    for (const FieldDef& f : t.fields) {
        if (f.optional) {
            bool given = r_.find(f.name) != nullptr;
            if (!given) {
                // Keeps the first gap, the field that the messages ask the user to add.
                if (!optionalMissing) missingName = f.name;
                optionalMissing = true;
                continue;
            }
            // Fields are known by position only. In a zone given "frame" without "bitmap", the
            // frame byte would be read as the start of the bitmap area.
            if (optionalMissing)
                error(f.name,
                      std::string("needs the optional field '") + missingName + "' before it");
        }
        switch (f.kind) {
        case Kind::Byte:
        case Kind::SByte:
            out_.push_back(uint8_t(numberField(f)));
            break;
        case Kind::SWord:
            word(uint16_t(numberField(f)));
            break;
        case Kind::Text: {
            std::string s = textField(f.name);
            // The decoder stops at the first NUL, so whatever came after an inner one would be
            // taken for the next field.
            if (s.find('\0') != std::string::npos)
                error(f.name, "a text ends at its first NUL: \\x00 cannot be inside it");
            out_.insert(out_.end(), s.begin(), s.end());
            out_.push_back(0);
            break;
        }
        case Kind::Bitmap:
            area(f.name, textField(f.name), kChaBitmapOctets);
            break;
        case Kind::Content:
            area(f.name, textField(f.name), width + 1);
            break;
        case Kind::Letter: {
            // A field without "format" is a text field, "T". The same fallback is returned when a
            // number was given, so the size test adds no second message to that mistake.
            std::string s = textField(f.name, "T");
            if (s.size() != 1) error(f.name, "expects exactly one character");
            out_.push_back(s.empty() ? 0 : uint8_t(s[0]));
            break;
        }
        }
    }
    // Titles come before the extra bytes, as decodeTyped reads them.
    if (t.letter == 'D') title(width);
    if (const Value* extra = r_.find("extra")) {
        if (!extra->isText) {
            error("extra", "expects a text in double quotes");
        } else if (optionalMissing) {
            error("extra", std::string("extra bytes need the optional field '") + missingName +
                               "' before them");
        } else {
            out_.insert(out_.end(), extra->bytes.begin(), extra->bytes.end());
        }
    }
    return !failed_;
}

bool Encoder::raw() {
    checkKeys({"type", "col", "row", "width", "height", "data"}, false);
    std::string type = textField("type");
    const Value* t = r_.find("type");
    if (!t)
        error("type", "a record needs its type letter");
    else if (t->isText && type.size() != 1) // a number was refused by textField already
        error("type", "expects exactly one character");
    out_.push_back(type.empty() ? 0 : uint8_t(type[0]));
    word(0);
    int frame = 0;
    for (const FieldDef& f : kFrame) frame += r_.find(f.name) != nullptr;
    // A partial frame would shift the data that follows it, so the four words are written together
    // or not at all.
    if (frame != 0 && frame != 4) error("col", "give all of col, row, width and height, or none");
    if (frame == 4)
        for (const FieldDef& f : kFrame) word(uint16_t(numberField(f)));
    std::string data = textField("data");
    // NULs are allowed here, unlike in a text field: the record's length bounds the data, not a
    // terminator.
    out_.insert(out_.end(), data.begin(), data.end());
    return !failed_;
}

// Builds the record in out_, then completes the length at both ends and appends the whole to
// 'out'. A failed record adds nothing.
bool Encoder::run(std::vector<uint8_t>& out) {
    bool ok;
    if (r_.word == kRawWord) {
        ok = raw();
    } else if (const TypeDef* t = typeByWord(r_.word)) {
        ok = typed(*t);
    } else {
        error("", "unknown object type '" + r_.word + "'");
        return false;
    }
    if (!ok) return false;
    // The length counts the whole record, including its 3 leading bytes and the 2 of the trailer
    // still to come: a raw record with a single data byte is 3 + 1 + 2 = 6 long.
    size_t length = out_.size() + 2;
    // The length is stored in 16 bits; a larger one would wrap around and break the chain from
    // record to record.
    if (length > 0xFFFF) {
        error("", "record of " + std::to_string(length) + " bytes: at most 65535");
        return false;
    }
    out_[1] = uint8_t(length);
    out_[2] = uint8_t(length >> 8);
    word(uint16_t(length));
    out.insert(out.end(), out_.begin(), out_.end());
    return true;
}

// ---- Decoding -----------------------------------------------------------------------------------

// An area's bytes without the NULs that end it, so that compiling pads them back.
std::string trimArea(const uint8_t* p, size_t n) {
    while (n > 0 && p[n - 1] == 0) --n;
    // Only the NULs at the end are dropped; those between other bytes stay and are written as
    // \x00. An area of nothing but NULs gives an empty text.
    return std::string(reinterpret_cast<const char*>(p), n);
}

// 0xFF gives -1 and 0x7F gives 127; numberField takes -1 back and the cast in typed restores 0xFF.
long long signedByte(uint8_t b) { return b >= 128 ? b - 256 : b; }
long long signedWord(uint16_t w) { return static_cast<int16_t>(w); }

// The typed form of one record, or nothing when its fields do not fit its length.
std::optional<Record> decodeTyped(const uint8_t* r, uint16_t length) {
    // The caller has already checked that the length fits the file and matches the trailer. The
    // length test here is the one bound on the four frame words read below.
    const TypeDef* t = typeByLetter(r[0]);
    if (!t || length < kChaCadreMin) return std::nullopt;
    // 'end' stops before the trailer, so that no field can swallow it; 'pos' starts after the
    // letter and the two length bytes.
    size_t end = length - 2u, pos = 3;
    Record rec;
    rec.word = t->word;
    long long width = 0;
    for (const FieldDef& f : kFrame) {
        uint16_t w = CHAMOT(r + pos);
        if (std::strcmp(f.name, "width") == 0) width = static_cast<int16_t>(w);
        rec.add(f.name, number(signedWord(w)));
        pos += 2;
    }
    auto areaField = [&](const char* name, long long size) -> bool {
        // The sign is tested first, since a negative size would become huge as size_t.
        if (size < 0 || pos + size_t(size) > end) return false;
        rec.add(name, text(trimArea(r + pos, size_t(size))));
        pos += size_t(size);
        return true;
    };
    for (const FieldDef& f : t->fields) {
        // An optional field counts as absent when no bytes are left. With some left it must fit,
        // or the typed form is given up.
        if (f.optional && pos >= end) break;
        switch (f.kind) {
        case Kind::Byte:
        case Kind::SByte:
        case Kind::Letter:
            if (pos + 1 > end) return std::nullopt;
            // The letter is kept as a text of one character even when the byte is 0; it is then
            // printed as "\x00" and encoded back to the same byte.
            if (f.kind == Kind::Letter)
                rec.add(f.name, text(std::string(1, char(r[pos]))));
            else
                rec.add(f.name, number(f.kind == Kind::SByte ? signedByte(r[pos]) : r[pos]));
            pos += 1;
            break;
        case Kind::SWord:
            if (pos + 2 > end) return std::nullopt;
            rec.add(f.name, number(signedWord(CHAMOT(r + pos))));
            pos += 2;
            break;
        case Kind::Text: {
            // The search is limited to the bytes before the trailer, so a text without its NUL is
            // refused instead of running on into the next record.
            const void* nul = std::memchr(r + pos, 0, end - pos);
            if (!nul) return std::nullopt;
            size_t n = size_t(static_cast<const uint8_t*>(nul) - (r + pos));
            rec.add(f.name, text(std::string(reinterpret_cast<const char*>(r + pos), n)));
            // The NUL is stepped over but not kept; typed writes it again.
            pos += n + 1;
            break;
        }
        case Kind::Bitmap:
            if (!areaField(f.name, kChaBitmapOctets)) return std::nullopt;
            break;
        case Kind::Content:
            if (!areaField(f.name, width + 1)) return std::nullopt;
            break;
        }
    }
    // find cannot give null here: title_flag is a required field of this type, and the loop above
    // returned if it did not fit.
    if (t->letter == 'D' && rec.find("title_flag")->number != 0) {
        if (pos >= end) return std::nullopt;
        // The same marker that Encoder::title writes. A count of 0 is kept as languages=0 without
        // titles, which encodes back to FF 00.
        if (r[pos] == 0xFF) {
            if (pos + 2 > end) return std::nullopt;
            uint8_t n = r[pos + 1];
            rec.add("languages", number(n));
            pos += 2;
            for (int k = 0; k < n; ++k)
                if (!areaField("title", width + 1)) return std::nullopt;
        } else if (!areaField("title", width + 1)) {
            return std::nullopt;
        }
    }
    // Bytes after the last known field are kept, so that they survive the way to text and back.
    if (pos < end)
        rec.add("extra", text(std::string(reinterpret_cast<const char*>(r + pos), end - pos)));
    return rec;
}

Record decodeRaw(const uint8_t* r, uint16_t length) {
    Record rec;
    rec.word = kRawWord;
    rec.add("type", text(std::string(1, char(r[0]))));
    size_t pos = 3;
    if (length >= kChaCadreMin) {
        for (const FieldDef& f : kFrame) {
            rec.add(f.name, number(signedWord(CHAMOT(r + pos))));
            pos += 2;
        }
    }
    rec.add("data", text(std::string(reinterpret_cast<const char*>(r + pos), length - 2 - pos)));
    return rec;
}

// ---- Text form ----------------------------------------------------------------------------------

void appendUtf8(std::string& out, char32_t u) {
    // Covers code points up to U+FFFF, enough for the characters of code page 850. U+00E9 becomes
    // C3 A9, and U+2500 becomes E2 94 80.
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// The reverse of LineParser::quoted: any byte, readable or not, must come back as itself. A line
// feed is escaped because a record has to stay on one source line.
std::string quote(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char b : bytes) {
        if (b == '"')
            out += "\\\"";
        else if (b == '\\')
            out += "\\\\";
        else if (b == '\n')
            out += "\\n";
        else if (b >= 0x20 && b < 0x7F)
            out += char(b);
        // Soft hyphen and no-break space would be invisible in an editor.
        else if (b >= 0x80 && b != 0xF0 && b != 0xFF &&
                 plat::unicodeToCp850(plat::cp850ToUnicode(b)) == b)
            appendUtf8(out, plat::cp850ToUnicode(b));
        else {
            // Room for the backslash, the x, two digits and the NUL. The reader takes exactly two
            // digits, so a letter such as 'A' right after the escape is not mistaken for part of
            // it.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out + "\"";
}

// Fields come out in the order in which the decoder added them, separated by single blanks, the
// form that LineParser reads.
std::string print(const Record& r) {
    std::string line = r.word;
    for (const auto& [name, v] : r.fields) {
        line += ' ';
        line += name;
        line += '=';
        line += v.isText ? quote(v.bytes) : std::to_string(v.number);
    }
    return line;
}

// Reads one line into a record; false (with errors) on a syntax error, and false without errors
// for a line holding nothing.
class LineParser {
  public:
    // s_ is only a view, so the source text must outlive the parser; each line gets a parser of
    // its own.
    LineParser(std::string_view s, int line, std::vector<Diagnostic>& errors)
        : s_(s), line_(line), errors_(errors) {}

    bool parse(Record& rec);

  private:
    // Returns false so that the parsing methods can report and stop in one statement.
    bool error(const std::string& field, const std::string& message) {
        errors_.push_back({line_, field, message});
        return false;
    }
    // The carriage return counts as a blank, so sources with CR LF line ends are read like the
    // others.
    void spaces() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // A '#' starts a comment only where this is called, between fields; inside quotes it is an
    // ordinary character.
    bool atEnd() {
        spaces();
        return i_ >= s_.size() || s_[i_] == '#';
    }
    // Takes letters, digits and '_' from the current position. The result is empty when there is
    // none, which the callers turn into an error.
    std::string name() {
        size_t start = i_;
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
            ++i_;
        return std::string(s_.substr(start, i_ - start));
    }
    bool quoted(const std::string& field, std::string& out);
    bool numeric(const std::string& field, long long& out);

    std::string_view s_;
    size_t i_ = 0;
    int line_;
    std::vector<Diagnostic>& errors_;
};

// Expects i_ on the opening quote, as parse ensures, and leaves it after the closing one. 'out'
// receives code page 850 bytes, whereas the source is UTF-8.
bool LineParser::quoted(const std::string& field, std::string& out) {
    ++i_; // opening quote
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    while (true) {
        if (i_ >= s_.size()) return error(field, "text without its closing quote");
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (c == '"') {
            ++i_;
            return true;
        }
        if (c == '\\') {
            if (i_ + 1 >= s_.size()) return error(field, "text without its closing quote");
            char e = s_[i_ + 1];
            // Moves past the backslash and its letter before the switch, so the \x case finds its
            // digits at i_.
            i_ += 2;
            switch (e) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            // One NUL and no octal form: "\012" is a NUL followed by the characters 1 and 2.
            case '0':
                out += '\0';
                break;
            case 'x': {
                // A digit beyond the end of the line counts as -1, so a cut escape gives the
                // message instead of a read past the text.
                int hi = i_ < s_.size() ? hex(s_[i_]) : -1;
                int lo = i_ + 1 < s_.size() ? hex(s_[i_ + 1]) : -1;
                if (hi < 0 || lo < 0) return error(field, "\\x needs two hexadecimal digits");
                out += char(hi * 16 + lo);
                i_ += 2;
                break;
            }
            default:
                return error(field, std::string("unknown escape \\") + e);
            }
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            ++i_;
            continue;
        }
        // One UTF-8 sequence, converted to code page 850.
        int more = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // i_ + more is the index of the sequence's last byte, so this also refuses one cut by the
        // end of the line. A stray continuation byte gives more = -1.
        if (more < 0 || i_ + size_t(more) >= s_.size())
            return error(field, "text is not valid UTF-8");
        // Keeps the payload bits of the first byte: 5, 4 or 3 of them for 1, 2 or 3 continuation
        // bytes. For C3 A9 this gives 3, and the loop then makes 3 * 64 + 0x29 = 0xE9.
        char32_t u = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            unsigned char d = static_cast<unsigned char>(s_[i_ + size_t(k)]);
            if ((d & 0xC0) != 0x80) return error(field, "text is not valid UTF-8");
            u = (u << 6) | (d & 0x3F);
        }
        i_ += size_t(more) + 1;
        uint8_t b = plat::unicodeToCp850(u);
        // ASCII was handled above, and the other printable characters of code page 850 lie in its
        // upper half, so a result below 0x80 counts as no match and is not written as a wrong
        // letter.
        if (b < 0x80) {
            char buf[96];
            std::snprintf(buf, sizeof buf,
                          "character U+%04X has no code page 850 form (write its byte as \\xHH)",
                          unsigned(u));
            return error(field, buf);
        }
        out += char(b);
    }
}

// Reads an optional sign, then decimal or 0x hexadecimal digits: "-0x10" gives -16. The range of
// the field is not known here; numberField checks it later.
bool LineParser::numeric(const std::string& field, long long& out) {
    bool negative = false;
    if (s_[i_] == '-' || s_[i_] == '+') negative = s_[i_++] == '-';
    int base = 10;
    if (i_ + 1 < s_.size() && s_[i_] == '0' && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
        base = 16;
        i_ += 2;
    }
    size_t start = i_;
    long long v = 0;
    while (i_ < s_.size()) {
        char c = s_[i_];
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0) break;
        v = v * base + d;
        // Checked at each digit, so v never exceeds 1000000000 before the next multiplication and
        // cannot overflow a long long.
        if (v > 1000000000) return error(field, "number too large");
        ++i_;
    }
    // No digit was read: the value is a bare word, a lone sign or "0x" without digits.
    if (i_ == start) return error(field, "expects a number or a text in double quotes");
    // "12abc" is refused rather than read as 12 with a leftover, while a comment may follow the
    // number directly, as in "12#note".
    if (i_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[i_])) && s_[i_] != '#')
        return error(field, "unexpected character after the number");
    out = negative ? -v : v;
    return true;
}

// Stops at the first syntax error of the line, since what follows cannot be split reliably. Names
// and ranges are left to Encoder, which can report several mistakes at once.
bool LineParser::parse(Record& rec) {
    rec.line = line_;
    if (atEnd()) return false;
    rec.word = name();
    if (rec.word.empty()) return error("", "expected an object type such as window or button");
    while (!atEnd()) {
        size_t at = i_;
        std::string field = name();
        // The '=' must follow the name directly: in "col = 3" the name ends at the blank and the
        // field is refused.
        if (field.empty() || i_ >= s_.size() || s_[i_] != '=') {
            i_ = at;
            return error(field, "expected name=value");
        }
        ++i_;
        if (i_ >= s_.size()) return error(field, "missing value");
        if (s_[i_] == '"') {
            std::string bytes;
            if (!quoted(field, bytes)) return false;
            rec.add(field, text(std::move(bytes)));
        } else {
            long long n = 0;
            if (!numeric(field, n)) return false;
            rec.add(field, number(n));
        }
    }
    return true;
}

// ---- Author warnings ----------------------------------------------------------------------------
// What compiles but what the kernel would silently misread or never show.

constexpr size_t kNomCommande = 29;     // "REM", "CHA", "VAL" ... take names of 29 characters
constexpr size_t kNomChampCourant = 30; // CHAMP_COURANT of the exchange block holds 30 characters
constexpr size_t kNomVue = 49;          // the object view holds names of at most 49 characters

// A missing field reads as 0 unless the caller says otherwise. lint runs only on records that
// compiled, so a field of the wrong type does not reach it.
long long numberOf(const Record& r, const char* name, long long fallback = 0) {
    const Value* v = r.find(name);
    return v && !v->isText ? v->number : fallback;
}

// Cuts at the first NUL, as a reader of NUL-terminated text would; without one, npos keeps the
// whole text.
std::string textOf(const Record& r, const char* name) {
    const Value* v = r.find(name);
    return v && v->isText ? v->bytes.substr(0, v->bytes.find('\0')) : std::string();
}

bool interactive(const std::string& word) {
    for (const char* w : {"button", "zone", "field", "checkbox", "choice", "list", "handle"})
        if (word == w) return true;
    return false;
}

// A key name as the kernel gives it for some key: "F1", "ESC", "^A", "!F10", "_a" ...
bool keyName(const std::string& name) {
    // The name is turned into a key code and the code back into a name. Only an identical result
    // counts, so a spelling that scriptKeyCode accepts but CLAVNOM writes otherwise is refused.
    uint16_t code = 0;
    if (!plat::scriptKeyCode(name, &code)) return false;
    char again[8] = {};
    CLAVNOM(code, again);
    return name == again;
}

// The field's content as the kernel shows it when the screen opens.
std::string shown(const std::string& content, char letter, const Record& r, long long width) {
    // Outside these widths nothing is simulated and the content comes back as it is.
    if (width < 0 || width > 200) return content;
    // CHAFMTAFF works in place, so the buffer holds the field's width + 1 bytes plus the content's
    // size; even a content longer than the field leaves a NUL behind it.
    std::string buffer(size_t(width) + 1 + content.size(), '\0');
    std::memcpy(buffer.data(), content.data(), content.size());
    const uint8_t format[4] = {uint8_t(letter), uint8_t(numberOf(r, "flags")),
                               uint8_t(numberOf(r, "digits")), uint8_t(numberOf(r, "decimals"))};
    CHAFMTAFF(buffer.data(), format, int16_t(width));
    return buffer.c_str();
}

void lintField(const Record& r, std::vector<Diagnostic>& w) {
    // A missing format counts as "T", the default that Encoder::typed writes; one given as empty
    // or NUL stays empty and is warned about below.
    const std::string format = textOf(r, "format").empty() && !r.find("format") ? "T" : textOf(r, "format");
    const char letter = format.empty() ? 0 : format[0];
    const long long width = numberOf(r, "width"), height = numberOf(r, "height");
    const std::string content = textOf(r, "content");
    if (letter != 'D' && letter != 'N' && letter != 'T') {
        w.push_back({r.line, "format",
                     "unknown format letter '" + plat::cp850ToUtf8(format) +
                         "' (D date, N number, T text): the kernel shows \"CHAFMTAFF: Type "
                         "inconnu\" and waits for Enter when the screen opens"});
        // The tests that follow depend on a known format, so nothing more can be said about this
        // field.
        return;
    }
    // From a height of 3 the frame takes a column on each side: width 9 leaves 7, one too few for
    // a date, while an unframed date of width 8 fits.
    const long long room = height >= 3 ? width - 2 : width;
    // The tests go from the width to the content, so a field too narrow for any date gets one
    // warning and not a second about its content.
    if (letter == 'D') {
        if (width < 8)
            w.push_back({r.line, "width",
                         "a date field needs width 8 (10 framed): this one shows every date empty"});
        else if (room < 8)
            w.push_back({r.line, "width",
                         "a framed date field needs width 10 to show the 8 characters of DD/MM/YY"});
        else if (!content.empty() && shown(content, 'D', r, width).find_first_of("0123456789") ==
                                         std::string::npos)
            w.push_back({r.line, "content",
                         "a date content is six digits DDMMYY (\"140789\" shows 14/07/89); \"" +
                             plat::cp850ToUtf8(content) + "\" shows a blank date"});
    }
    if (letter == 'N') {
        // With no digits for the integer part the format itself is the problem, so the content is
        // tried only when digits is not 0.
        if (numberOf(r, "digits") == 0)
            w.push_back({r.line, "digits",
                         "digits=0: a number with an integer part does not fit and shows empty"});
        else if (!content.empty() && shown(content, 'N', r, width).empty())
            w.push_back({r.line, "content",
                         "\"" + plat::cp850ToUtf8(content) +
                             "\" is not a number this format can show (digits=" +
                             std::to_string(numberOf(r, "digits")) + "): the field shows empty"});
    }
}

// Called only when the whole source compiled, so each field has its right type and range. It adds
// warnings and changes neither the records nor the bytes.
void lint(const std::vector<Record>& records, std::vector<Diagnostic>& w) {
    // The first window gives the size for all records, including those before it in the source,
    // hence a separate pass to find it.
    const Record* window = nullptr;
    for (const Record& r : records)
        if (r.word == "window") {
            window = &r;
            break;
        }
    for (const Record& r : records) {
        // Raw records have no named fields to look at, and the window is not measured against
        // itself.
        if (r.word == kRawWord || r.word == "window") continue;
        if (window) {
            const long long W = numberOf(*window, "width"), H = numberOf(*window, "height");
            const long long c = numberOf(r, "col"), l = numberOf(r, "row");
            // Positions are compared with the window's size and not with its own col and row. In a
            // window 40 wide, an object of width 10 fits at col 30 (30 + 10 = 40) and gets the
            // warning at col 31.
            if (c < 0 || l < 0 || c + numberOf(r, "width") > W || l + numberOf(r, "height") > H)
                w.push_back({r.line, "",
                             "the " + r.word + " lies outside its window (columns 0-" +
                                 std::to_string(W - 1) + ", rows 0-" + std::to_string(H - 1) +
                                 "): what is outside is not shown"});
        }
        const std::string key = textOf(r, "key");
        // An empty key is no mistake: the object simply has none.
        if (!key.empty() && !keyName(key))
            w.push_back({r.line, "key",
                         "'" + plat::cp850ToUtf8(key) +
                             "' is not a key name of the kernel (F1, ESC, RC, ^A, !F1, SF1, _a "
                             "...): the key never selects this object"});
        if (interactive(r.word)) {
            const std::string name = textOf(r, "name");
            std::string folded = name;
            // CHNMAJUSCULES works in place, so it is given a copy; 'name' is still needed for the
            // comparison below and for the messages.
            CHNMAJUSCULES(folded.data());
            // The limits are tested from the largest down, so one name gets one length warning. A
            // name of 35 characters lands in the second, with the part on CHAMP_COURANT added
            // because 35 is above 30.
            if (name.size() > kNomVue)
                w.push_back({r.line, "name",
                             "a name of " + std::to_string(name.size()) +
                                 " characters: the kernel reads names of at most " +
                                 std::to_string(kNomVue)});
            else if (name.size() > kNomCommande)
                w.push_back({r.line, "name",
                             "a name of " + std::to_string(name.size()) +
                                 " characters: \"REM\", \"CHA\", \"VAL\", \"COL\", \"MON\" and "
                                 "\"DES\" name objects of at most " +
                                 std::to_string(kNomCommande) + ", \"LEC\" and \"ACC\" of " +
                                 std::to_string(kNomVue) +
                                 (name.size() > kNomChampCourant
                                      ? "; CHAMP_COURANT gives the application at most " +
                                            std::to_string(kNomChampCourant)
                                      : std::string())});
            if (folded != name)
                w.push_back({r.line, "name",
                             "commands fold names to capitals: \"" + plat::cp850ToUtf8(name) +
                                 "\" can never be named by \"REM\", \"LEC\" ..."});
            // name[0] exists here, since the search before it found a character. Names beginning
            // with '$' are exempt from this warning.
            if (name.find_first_of(".:") != std::string::npos && name[0] != '$')
                w.push_back({r.line, "name",
                             "'.' and ':' end a name in a command (an index, a column): \"" +
                                 plat::cp850ToUtf8(name) + "\" cannot be named whole"});
        }
        if (r.word == "field") lintField(r, w);
    }
}

// A source that is not text at all (a compiled screen, an image: their numbers hold NUL bytes):
// the line of the first NUL, or 0.
int binaryLine(std::string_view source) {
    const size_t nul = source.find('\0');
    if (nul == std::string_view::npos) return 0;
    return 1 + int(std::count(source.begin(), source.begin() + long(nul), '\n'));
}

} // namespace

// ---- Public entry points
// -------------------------------------------------------------------------

CompileResult compile(std::string_view source) {
    // Each line goes through LineParser and Encoder. Mistakes are gathered over all lines, and the
    // size, the kernel's own test and the warnings come only once there are none. The bytes are to
    // be used only when 'errors' is empty.
    CompileResult result;
    source = plat::withoutByteOrderMark(source);
    // Tested before any line is parsed, so that a binary file gives one clear message and not an
    // error for line after line.
    if (const int line = binaryLine(source); line > 0) {
        result.errors.push_back({line, "",
                                 "not a text but a binary file (a compiled screen? decompile "
                                 "reads those): a screen source is text"});
        return result;
    }
    std::vector<Record> records;
    std::vector<std::pair<size_t, int>> starts; // record offset, source line
    int lineNumber = 0;
    size_t i = 0;
    // The '<=' lets an empty source, or the empty rest after a last line feed, pass once as an
    // empty line, which gives no record.
    while (i <= source.size()) {
        size_t eol = source.find('\n', i);
        if (eol == std::string_view::npos) eol = source.size();
        std::string_view line = source.substr(i, eol - i);
        ++lineNumber;
        Record rec;
        // A blank or comment line parses to nothing without an error.
        if (LineParser(line, lineNumber, result.errors).parse(rec)) {
            // Noted before the encoder appends anything, so the offset is that of the record's
            // first byte.
            starts.emplace_back(result.bytes.size(), lineNumber);
            // The result can be ignored: a failure has left its message in 'errors', which is
            // tested after the loop, and the next lines are still checked.
            Encoder(rec, result.errors).run(result.bytes);
            // Done last, because the encoder reads 'rec' and the move empties it.
            records.push_back(std::move(rec));
        }
        if (eol == source.size()) break;
        i = eol + 1;
    }
    if (!result.errors.empty()) return result;
    if (result.bytes.empty()) {
        result.errors.push_back({0, "", "no records: a screen holds at least one"});
        return result;
    }
    if (result.bytes.size() > kPgTailleMax)
        result.errors.push_back({0, "",
                                 "screen of " + std::to_string(result.bytes.size()) +
                                     " bytes: a screen file holds at most " +
                                     std::to_string(kPgTailleMax)});
    if (!result.errors.empty()) return result;

    ChaDefaut defaut;
    // A refusal here is a warning, so the bytes are still delivered: the screen is well formed as
    // records even if the kernel will not take it.
    if (!CHAVALIDER(result.bytes.data(), result.bytes.size(), &defaut)) {
        int line = 0;
        // Turns the byte position of the defect into a source line. It matches only the start of a
        // record; otherwise the line stays 0 and format leaves it out.
        for (const auto& [offset, l] : starts)
            if (defaut.position >= 0 && offset == size_t(defaut.position)) line = l;
        result.warnings.push_back(
            {line, "", std::string("the kernel will refuse this screen: ") + defaut.raison});
    }
    bool window = false;
    // Looks at the type letter in the bytes and not at the word, so a window given as a raw record
    // of type "D" counts too.
    for (const auto& [offset, l] : starts) window = window || result.bytes[offset] == 'D';
    if (!window)
        result.warnings.push_back({0, "", "no window record: the screen cannot be opened"});
    lint(records, result.warnings);
    return result;
}

// Follows the chain of lengths from the first byte to the last. A broken chain is an error with
// its offset, since the next record could not be found; a record whose fields do not fit is merely
// kept as raw bytes.
bool decompile(const std::vector<uint8_t>& screen, std::string& out, std::string& error) {
    out.clear();
    if (screen.empty()) {
        error = "empty file: a screen holds at least one record";
        return false;
    }
    std::vector<std::string> lines;
    size_t pos = 0, count = 0;
    while (pos < screen.size()) {
        const uint8_t* r = screen.data() + pos;
        std::string at = "offset " + std::to_string(pos) + ": ";
        // The letter and the length take 3 bytes, which must be there before CHAMOT reads the
        // length.
        if (screen.size() - pos < 3) {
            error = at + "record header cut by the end of the file";
            return false;
        }
        uint16_t length = CHAMOT(r + kChaOffLongueur);
        // The smallest record is a letter, a length and a trailer: 1 + 2 + 2 = 5. This also
        // guarantees that the loop advances and that length - 2 stays valid below.
        if (length < 5) {
            error = at + "record length " + std::to_string(length) + " is below 5";
            return false;
        }
        // Compared with what is left of the file, so the trailer read just below lies inside it.
        if (length > screen.size() - pos) {
            error =
                at + "record length " + std::to_string(length) + " runs past the end of the file";
            return false;
        }
        if (CHAMOT(r + length - 2) != length) {
            error = at + "the trailer " + std::to_string(CHAMOT(r + length - 2)) +
                    " differs from the record length " + std::to_string(length);
            return false;
        }
        std::optional<Record> rec = decodeTyped(r, length);
        if (rec) {
            // Keep the typed form only when it gives the same bytes back.
            std::vector<uint8_t> again;
            // These messages are thrown away: a failure only means that the typed form cannot be
            // used, which is no mistake of the user's.
            std::vector<Diagnostic> problems;
            if (!Encoder(*rec, problems).run(again) || again.size() != length ||
                std::memcmp(again.data(), r, length) != 0)
                rec.reset();
        }
        if (!rec) {
            // Only a letter of the table gets this remark; for an unknown one the raw form is the
            // expected result and needs no explanation.
            if (const TypeDef* t = typeByLetter(r[0]))
                lines.push_back("# offset " + std::to_string(pos) + ": does not decode as a " +
                                t->word + "; kept as raw bytes");
            rec = decodeRaw(r, length);
        }
        lines.push_back(print(*rec));
        pos += length;
        ++count;
    }
    // The heading is written last because it gives the count. Its '#' makes it a comment, so
    // compile skips it as it does the remarks on raw records.
    out = "# vekpg screen source: " + std::to_string(count) + " records, " +
          std::to_string(screen.size()) + " bytes\n";
    for (const std::string& l : lines) out += l + "\n";
    return true;
}

std::string format(const Diagnostic& d, const std::string& name) {
    std::string s = name;
    if (d.line > 0) s += ":" + std::to_string(d.line);
    s += ": ";
    if (!d.field.empty()) s += "field '" + d.field + "': ";
    return s + d.message;
}

} // namespace vekpg
