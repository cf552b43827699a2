// The browser display's screen messages: changed tiles merged into rectangles, compressed with
// zlib (the page inflates them with the browser's own DecompressionStream).
#include "platform/web/web_ecran.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace plat::web {
namespace {

// Side in pixels of the squares that are compared: one changed pixel resends the whole tile around
// it.
constexpr int kTuile = 16;

// Appends the low 16 bits of v, low byte first: 0x1234 goes out as 34 12. Higher bits are lost, so
// messageBip clamps before calling.
void mot(std::vector<uint8_t>& m, unsigned v) {
    m.push_back(uint8_t(v));
    m.push_back(uint8_t(v >> 8));
}

// The rectangle is first packed into brut, since its rows lie im.largeur bytes apart in the image
// but must follow each other in the message. r has to lie inside the image; nothing is clipped
// here.
std::vector<uint8_t> messageRect(const Image& im, const Rect& r) {
    std::vector<uint8_t> brut(size_t(r.w) * size_t(r.h));
    for (int y = 0; y < r.h; ++y)
        std::memcpy(brut.data() + size_t(y) * r.w,
                    im.indices.data() + size_t(r.y + y) * im.largeur + r.x, size_t(r.w));
    // taille is the capacity going in and the compressed size coming out of compress2.
    // compressBound gives the worst case, so even indices that don't compress fit.
    uLongf taille = compressBound(uLong(brut.size()));
    std::vector<uint8_t> m;
    m.reserve(9 + taille);
    m.push_back(kMsgRect);
    mot(m, unsigned(r.x));
    mot(m, unsigned(r.y));
    mot(m, unsigned(r.w));
    mot(m, unsigned(r.h));
    const size_t debut = m.size();
    m.resize(debut + taille);
    if (compress2(m.data() + debut, &taille, brut.data(), uLong(brut.size()), 6) != Z_OK) return {};
    m.resize(debut + taille);
    return m;
}

// One offset indexes both images, so they must have the same size; rectanglesChanges checks that
// first.
bool tuileChangee(const Image& a, const Image& b, int tx, int ty) {
    const int x0 = tx * kTuile, y0 = ty * kTuile;
    // Tiles at the right and bottom edges may be partial: with 350 rows, tile row 21 starts at 336
    // and h is 14.
    const int w = std::min(kTuile, a.largeur - x0), h = std::min(kTuile, a.hauteur - y0);
    for (int y = y0; y < y0 + h; ++y) {
        const size_t i = size_t(y) * a.largeur + x0;
        if (std::memcmp(a.indices.data() + i, b.indices.data() + i, size_t(w)) != 0) return true;
    }
    return false;
}

} // namespace

std::vector<Rect> rectanglesChanges(const Image& avant, const Image& apres) {
    std::vector<Rect> rects;
    // No tile comparison is possible between different sizes, so the whole image counts as
    // changed. An Encodeur that was just reset holds a 0 x 0 image and comes this way too.
    if (avant.largeur != apres.largeur || avant.hauteur != apres.hauteur ||
        avant.indices.size() != apres.indices.size()) {
        if (apres.largeur > 0 && apres.hauteur > 0)
            rects.push_back({0, 0, apres.largeur, apres.hauteur});
        return rects;
    }
    // Rounded up so that a partial last tile counts: 350 rows give 365 / 16 = 22 tile rows.
    const int tx = (apres.largeur + kTuile - 1) / kTuile, ty = (apres.hauteur + kTuile - 1) / kTuile;
    std::vector<Rect> ouverts; // runs of the row above, still growing downwards
    for (int y = 0; y < ty; ++y) {
        std::vector<Rect> ligne;
        for (int x = 0; x < tx; ++x) {
            if (!tuileChangee(avant, apres, x, y)) continue;
            if (!ligne.empty() && ligne.back().x + ligne.back().w == x)
                ++ligne.back().w;
            else
                ligne.push_back({x, y, 1, 1});
        }
        std::vector<Rect> suivants;
        for (Rect r : ligne) {
            bool prolonge = false;
            for (Rect& o : ouverts) {
                // Only a run with the same left edge and width extends the one above. Tiles 2 to 4
                // changed in rows 5 and 6 become {2, 5, 3, 2}; a run of 2 to 5 in row 6 would
                // start its own rectangle.
                if (o.w > 0 && o.x == r.x && o.w == r.w && o.y + o.h == y) {
                    ++o.h;
                    suivants.push_back(o);
                    o.w = 0; // moved on
                    prolonge = true;
                    break;
                }
            }
            if (!prolonge) suivants.push_back(r);
        }
        // What this row did not extend is finished.
        for (const Rect& o : ouverts)
            if (o.w > 0) rects.push_back(o);
        ouverts = std::move(suivants);
    }
    for (const Rect& o : ouverts) rects.push_back(o);
    // Tiles to pixels, cut to the image.
    for (Rect& r : rects) {
        // x and y are converted first, because the cuts below subtract them in pixels.
        r.x *= kTuile;
        r.y *= kTuile;
        r.w = std::min(r.w * kTuile, apres.largeur - r.x);
        r.h = std::min(r.h * kTuile, apres.hauteur - r.y);
    }
    return rects;
}

// The order matters to the receiver: size, palette, rectangles, then the frame mark that closes
// them.
std::vector<std::vector<uint8_t>> Encodeur::messages(const Image& image) {
    std::vector<std::vector<uint8_t>> sortie;
    if (image.largeur <= 0 || image.hauteur <= 0 ||
        image.indices.size() != size_t(image.largeur) * size_t(image.hauteur))
        return sortie;
    if (image.largeur != dernier_.largeur || image.hauteur != dernier_.hauteur) {
        std::vector<uint8_t> m{kMsgMode};
        mot(m, unsigned(image.largeur));
        mot(m, unsigned(image.hauteur));
        sortie.push_back(std::move(m));
    }
    // One message in sortie means the size was just sent, and the palette then follows even if it
    // equals the remembered one.
    if (sortie.size() == 1 || std::memcmp(image.palette, dernier_.palette, sizeof image.palette)) {
        std::vector<uint8_t> m{kMsgPalette};
        m.insert(m.end(), &image.palette[0][0], &image.palette[0][0] + sizeof image.palette);
        sortie.push_back(std::move(m));
    }
    for (const Rect& r : rectanglesChanges(dernier_, image)) {
        std::vector<uint8_t> m = messageRect(image, r);
        if (!m.empty()) sortie.push_back(std::move(m));
    }
    if (!sortie.empty()) sortie.push_back({kMsgFrame});
    dernier_ = image;
    return sortie;
}

std::vector<uint8_t> messageBip(unsigned frequence, unsigned ms) {
    std::vector<uint8_t> m{kMsgBeep};
    // A divisor of 1 in bip asks for 1193182 Hz, which is sent as 65535 rather than wrapped.
    mot(m, frequence > 65535 ? 65535 : frequence);
    mot(m, ms > 65535 ? 65535 : ms);
    return m;
}

std::vector<uint8_t> messageFin(const std::string& texte) {
    std::vector<uint8_t> m(1 + texte.size());
    m[0] = kMsgFin;
    std::memcpy(m.data() + 1, texte.data(), texte.size());
    return m;
}

} // namespace plat::web
