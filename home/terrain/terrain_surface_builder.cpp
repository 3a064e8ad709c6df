/*
 * Derives what is drawn on the terrain from the surface type of each cell: a UV id for each of its
 * nine parts, and packed colour weights with water-extend flags. Painting writes the type through
 * the proxy first and then reads the surroundings back to rebuild the colour words; the UV ids are
 * rebuilt by a separate call that must come after the type write. Both rebuilds cover the painted
 * cell and the parts of its eight neighbours that depend on it, change the block arrays in place
 * and commit each touched block once. The static packers and readers at the end share the same bit
 * layouts, so a layout change has to reach both sides.
 */
#include "home/terrain/terrain_surface_builder.h"

#include <algorithm>
#include <utility>

#include "home/terrain/i_terrain_data_proxy.h"

namespace home {

namespace {
using G = TerrainSurfaceGridPos;
// None lies above the valid types, so Normalise maps it to itself. Comparisons below rely on each
// stored byte having been normalised to 0..4 or None.
constexpr uint8_t Water = 0, Ground = 1, None = 255;

// Parts are numbered row by row from the bottom left: 0 LeftBottom, 1 Bottom, 2 RightBottom, 3
// Left, 4 Center, 5 Right, 6 LeftTop, 7 Top, 8 RightTop. The tables below are indexed by this
// number.
int32_t Part(G p) { return static_cast<int32_t>(p); }

// A stored byte that names no surface type is drawn as no surface.
uint8_t Normalise(uint8_t t) { return t < TerrainSurfaceBuilder::SurfaceTypeCount ? t : None; }

// An n x n square of surface types, row by row from the bottom; cells
// outside it read as Water, like cells outside the loaded blocks.
struct Cells {
    const uint8_t* t;
    int32_t n;
    uint8_t At(int32_t x, int32_t y) const { return x < 0 || y < 0 || x >= n || y >= n ? Water : t[y * n + x]; }
};

// The tile without a transition: the type on both sides, taken at the Center position.
uint16_t Plain(uint8_t i) { return TerrainSurfaceBuilder::PackUVID(i, i, Part(G::Center)); }

// The UV id of an edge part of a cell of type i whose neighbour across that edge is n. Type 3
// beside type 2 on the Top edge gives index 3 * 5 + 2 = 17 at position 7.
uint16_t EdgeUV(uint8_t i, uint8_t n, int32_t edge) {
    if (i == None) return TerrainSurfaceBuilder::NoSurfaceUVID;
    // The shore between Water and Ground is drawn by the Water cell alone, so the Ground side
    // stays plain.
    if (n == Water && i == Ground) return Plain(i);
    // Water beside no surface gets the same border as beside Ground; other types simply end plain.
    if (n == None) return i == Water ? TerrainSurfaceBuilder::PackUVID(Water, Ground, edge) : Plain(i);
    if (n == i) return Plain(i);
    return TerrainSurfaceBuilder::PackUVID(i, n, edge);
}

// One corner of a cell: the offsets of the three neighbours that meet there, and the tile position
// for each pattern. c serves the corner itself, ep and eq the edges towards the first and second
// side, and w1, w2, w3 the positions used when a Water cell borrows Ground's tile. s1 and s3 serve
// a cell that matches the diagonal and one side.
struct Corner {
    G part;
    int32_t pdx, pdy, ddx, ddy, qdx, qdy;  // first side, diagonal, second side
    int32_t c, ep, eq, w1, w2, w3, s1, s3;
};
// The w positions lie opposite the neighbour that differs. For LeftBottom the second side is to
// the left, so w1 is 5 (Right); the diagonal gives w2 = 8 (RightTop) and the cell below gives w3 =
// 7 (Top).
constexpr Corner kCorners[4] = {
    {G::LeftBottom, 0, -1, -1, -1, -1, 0, 0, 1, 3, 5, 8, 7, 8, 5},
    {G::RightBottom, 0, -1, 1, -1, 1, 0, 2, 1, 5, 3, 6, 7, 4, 2},
    {G::LeftTop, -1, 0, -1, 1, 0, 1, 6, 3, 7, 1, 2, 5, 4, 6},
    {G::RightTop, 1, 0, 1, 1, 0, 1, 8, 5, 7, 1, 0, 3, 4, 4},
};

// Gives null for the edges, the Center and numbers outside 0..8, which callers also use to tell
// corners from other parts.
const Corner* CornerOf(G part) {
    static constexpr int8_t kIndex[9] = {0, -1, 1, -1, -1, -1, 2, -1, 3};
    const int32_t p = Part(part);
    return p >= 0 && p < 9 && kIndex[p] >= 0 ? &kCorners[kIndex[p]] : nullptr;
}

// Chooses a corner tile by which of the first side p, the diagonal d and the second side q have
// the cell's own type i. The tests run from none and all to two matches and then one, and each
// later branch relies on the earlier ones having returned.
uint16_t CornerUV(uint8_t i, uint8_t p, uint8_t d, uint8_t q, const Corner& k) {
    auto pack = [](uint8_t a, uint8_t b, int32_t pos) { return TerrainSurfaceBuilder::PackUVID(a, b, pos); };
    if (i == None) return TerrainSurfaceBuilder::NoSurfaceUVID;
    const bool ps = p == i, ds = d == i, qs = q == i;
    const bool leftBottom = k.part == G::LeftBottom;
    // With nothing alike, the outer type is the sides' common type, or Ground if they differ or
    // are Water. Type 3 between two cells of type 2 packs (3, 2) at the corner position. Common
    // None sides end up as the inner type inside PackUVID.
    if (!ps && !ds && !qs) return pack(i, p == q && p != Water ? p : Ground, k.c);
    if (ps && ds && qs) return Plain(i);
    // Two matches leave one neighbour that differs. Water then takes the tile seen from the land,
    // inner Ground and outer Water: LeftBottom with land to the left packs (1, 0) at position 5.
    if (ps && ds) return i == Water ? pack(Ground, Water, k.w1) : pack(i, i, leftBottom && q == None ? 4 : k.s1);
    if (ps && qs) return i == Water ? pack(Ground, Water, k.w2) : Plain(i);
    if (ds && qs) return i == Water ? pack(Ground, Water, k.w3) : p == None ? Plain(i) : pack(i, i, k.s3);
    // Only the first side matches, so the border runs along the second side and the edge position
    // eq is used.
    if (ps) {
        if (i == Water) return pack(Water, d == q && d != None ? d : Ground, k.eq);
        if (q == None) return Plain(i);
        // The outer type is named only if the diagonal and the second side agree on it. Ground
        // against Water is left out, as in EdgeUV, and falls to Ground on both sides.
        if (d == q && !(i == Ground && d == Water)) return pack(i, d, k.eq);
        return pack(i, Ground, k.eq);
    }
    // The mirror of the case above with the edge position ep, except that LeftBottom goes plain
    // only when both the first side and the diagonal are None.
    if (qs) {
        if (i == Water) {
            if (leftBottom && p == None && d == None) return pack(Water, None, Part(G::Center));
            return pack(Water, p == d && p != None ? p : Ground, k.ep);
        }
        if (leftBottom) {
            if (p == None && d == None) return pack(i, None, Part(G::Center));
        } else if (p == None) {
            return Plain(i);
        }
        if (p == d && !(i == Ground && p == Water)) return pack(i, p, k.ep);
        return pack(i, Ground, k.ep);
    }
    // Only the diagonal is the same.
    if (i == Water) return pack(Water, p == q && p != None ? p : Ground, k.c);
    // Where two types cross like a chequerboard, only the lower-numbered one draws the transition.
    // Type 2 between two cells of type 3 packs (2, 3); type 3 between two cells of type 2 goes on
    // to the switch and keeps its own type on both sides.
    if (p == q && p != None && p > i) return pack(i, p, k.c);
    switch (k.part) {
        case G::LeftBottom:
            if (p == None && q != None) return pack(i, i, 8);
            if (q == None && p != None) return pack(i, i, 5);
            return pack(i, i, 0);
        case G::RightTop: return Plain(i);
        default: return p == None ? Plain(i) : pack(i, i, k.c);
    }
}

// Works out one part from its neighbours within the square. Lookups past the border read Water, so
// for a cell on the rim only the parts facing inwards give a meaningful result.
uint16_t PartUV(const Cells& c, int32_t x, int32_t y, G part) {
    const uint8_t i = c.At(x, y);
    switch (part) {
        case G::Center: return i == None ? TerrainSurfaceBuilder::NoSurfaceUVID : Plain(i);
        case G::Bottom: return EdgeUV(i, c.At(x, y - 1), Part(part));
        case G::Left: return EdgeUV(i, c.At(x - 1, y), Part(part));
        case G::Right: return EdgeUV(i, c.At(x + 1, y), Part(part));
        case G::Top: return EdgeUV(i, c.At(x, y + 1), Part(part));
        default: break;
    }
    // The Center and the edges have returned above, so a part within 0..8 is a corner here and
    // CornerOf is not null.
    const Corner& k = *CornerOf(part);
    return CornerUV(i, c.At(x + k.pdx, y + k.pdy), c.At(x + k.ddx, y + k.ddy), c.At(x + k.qdx, y + k.qdy), k);
}

// Where a part's colour field lies in the three words of its cell. typeBits is the width of the
// count kept for each surface type.
struct Field {
    int32_t word, offset;
    uint64_t mask;
    int32_t typeBits;  // 0 for the Center field
};

// Indexed by part number. Corners and edges fill words 0 and 1 completely; word 2 holds Right in
// bits 0 to 15, Top in 16 to 31 and Center in 32 to 34, with the water-extend flags above them.
// The fields must not overlap, because each is rewritten alone.
constexpr Field kFields[9] = {
    {0, 0, 0xFFFFFF, 3},  {0, 48, 0xFFFF, 2}, {0, 24, 0xFFFFFF, 3}, {1, 48, 0xFFFF, 2},   {2, 32, 7, 0},
    {2, 0, 0xFFFF, 2},    {1, 0, 0xFFFFFF, 3}, {2, 16, 0xFFFF, 2},   {1, 24, 0xFFFFFF, 3},
};

const Field& FieldOf(G part) {
    const int32_t p = Part(part);
    // An unknown part falls back to the Center field, so the table is never read out of bounds.
    return kFields[p >= 0 && p < 9 ? p : Part(G::Center)];
}

// The packed colour field and water-extend flag of one part of the cell at (x, y).
struct PartColor {
    uint64_t field = 0;
    bool waterExtend = false;
};

// (x, y) must be at least one cell inside the square: the lookups stay
// within it unchecked. The weights are packed as they are counted: no
// count outgrows its bits (a corner counts four cells in 3 bits a type, an
// edge two in 2 bits), so this is the field PackSurfaceColorWeight gives.
inline PartColor ColorOf(const Cells& c, int32_t x, int32_t y, G part) {
    PartColor out;
    const uint8_t* at = c.t + y * c.n + x;
    const int32_t n = c.n;
    const uint8_t i = *at;
    const int32_t bits = FieldOf(part).typeBits;
    // A None neighbour counts as Ground. A corner of type 3 with neighbours 3, Water and None adds
    // 512 twice, 1 and 8, which makes 1033. The shift needs normalised types.
    auto add = [&](uint8_t t) { out.field += 1ull << (bits * (t == None ? Ground : t)); };
    auto water = [&](int32_t dx, int32_t dy) { return at[dy * n + dx] == Water; };
    if (part == G::Center) {
        // The index of the one type present; a None cell counts as Water.
        out.field = i == None ? Water : i;
        out.waterExtend = i != Water && (water(0, -1) || water(-1, 0) || water(1, 0) || water(0, 1));
        return out;
    }
    if (i == None) {
        out.field = 1;  // Water 1
        return out;
    }
    add(i);
    if (const Corner* k = CornerOf(part)) {
        add(at[k->pdy * n + k->pdx]);
        add(at[k->ddy * n + k->ddx]);
        add(at[k->qdy * n + k->qdx]);
        return out;
    }
    int32_t nx = 0, ny = 0;
    // An edge is flagged when Water fills both cells at one of its ends. Bottom looks at the left
    // and lower left cells, or the right and lower right ones, which is why these lookups reach
    // the diagonals.
    bool flagged = false;
    switch (part) {
        case G::Bottom:
            ny = -1;
            flagged = (water(-1, -1) && water(-1, 0)) || (water(1, -1) && water(1, 0));
            break;
        case G::Left:
            nx = -1;
            flagged = (water(-1, -1) && water(0, -1)) || (water(-1, 1) && water(0, 1));
            break;
        case G::Right:
            nx = 1;
            flagged = (water(0, -1) && water(1, -1)) || (water(0, 1) && water(1, 1));
            break;
        default:  // Top
            ny = 1;
            flagged = (water(-1, 0) && water(-1, 1)) || (water(1, 0) && water(1, 1));
            break;
    }
    const uint8_t across = at[ny * n + nx];
    add(across);
    // Neither cell sharing the edge may be Water itself; there the counted weight already carries
    // the Water.
    out.waterExtend = i != Water && across != Water && flagged;
    return out;
}

// One part's packed field and water-extend flag into a cell's three words,
// taken one by one so that a run of parts can work on them in registers.
inline void StorePacked(uint64_t& w0, uint64_t& w1, uint64_t& w2, G part, uint64_t field, bool waterExtend) {
    const Field& f = FieldOf(part);
    // The whole field is cleared before the new bits go in, so repeated updates never mix old and
    // new counts.
    const uint64_t keep = ~(f.mask << f.offset), set = (field & f.mask) << f.offset;
    switch (f.word) {
        case 0: w0 = (w0 & keep) | set; break;
        case 1: w1 = (w1 & keep) | set; break;
        default: w2 = (w2 & keep) | set; break;
    }
    // The flags of all nine parts live in word 2, whichever word holds the field. The bit is
    // written for false as well, which removes a flag left by an earlier state.
    const int32_t flag = TerrainSurfaceBuilder::ColorWaterExtendOffset + Part(part);
    w2 = (w2 & ~(1ull << flag)) | (static_cast<uint64_t>(waterExtend) << flag);
}

// The parts of each of the eight neighbours that the centre cell's type
// takes part in: the touching parts, plus the edges whose water-extend
// flag looks at the centre cell. The Center of each orthogonal neighbour
// is recomputed as well.
const std::vector<G> kTouchingUV[9] = {
    {G::RightTop},
    {G::LeftTop, G::Top, G::RightTop},
    {G::LeftTop},
    {G::RightTop, G::Right, G::RightBottom},
    {},
    {G::LeftTop, G::Left, G::LeftBottom},
    {G::RightBottom},
    {G::LeftBottom, G::Bottom, G::RightBottom},
    {G::LeftBottom},
};
// The lower left neighbour shows why edges join in: its Top flag tests its cells (1, 0) and (1,
// 1), its Right flag (0, 1) and (1, 1), and (1, 1) is the painted cell.
const std::vector<G> kTouchingColor[9] = {
    {G::RightTop, G::Top, G::Right},
    {G::LeftTop, G::Top, G::RightTop, G::Left, G::Right},
    {G::LeftTop, G::Top, G::Left},
    {G::RightTop, G::Right, G::RightBottom, G::Bottom, G::Top},
    {},
    {G::LeftTop, G::Left, G::LeftBottom, G::Bottom, G::Top},
    {G::RightBottom, G::Bottom, G::Right},
    {G::LeftBottom, G::Bottom, G::RightBottom, G::Left, G::Right},
    {G::LeftBottom, G::Bottom, G::Left},
};

// The word arrays of the blocks one update touches, changed where the
// block keeps them and committed once per block, in the order first met.
class BlockWords {
public:
    BlockWords(ITerrainDataProxy& proxy, bool uv) : _proxy(proxy), _uv(uv) {}
    // Gives the block's array for editing in place, or null. A null answer is remembered too, so a
    // block without an array is asked for once per update. The pointers are held until Flush,
    // across edits of other blocks.
    std::vector<uint64_t>* Get(uint64_t blockId) {
        if (Entry* e = Find(blockId)) return e->words;
        // One update touches at most nine cells, so at most nine blocks.
        if (_count == _entries.size()) return nullptr;
        _entries[_count] = {blockId, _uv ? _proxy.EditBlockUVData(blockId) : _proxy.EditSurfaceColorData(blockId)};
        return _entries[_count++].words;
    }
    // Marks a block as changed; an id that Get has not met before is ignored.
    void Touch(uint64_t blockId) {
        if (Entry* e = Find(blockId)) e->dirty = true;
    }
    // Nothing commits on destruction, so every update has to end with this call. Blocks that were
    // only looked at, or have no array, are passed over and get no commit.
    void Flush() {
        for (size_t i = 0; i < _count; ++i) {
            const Entry& e = _entries[i];
            if (!e.dirty || e.words == nullptr) continue;
            if (_uv)
                _proxy.CommitBlockUVData(e.id);
            else
                _proxy.CommitSurfaceColorData(e.id);
        }
        _count = 0;
    }

private:
    struct Entry {
        uint64_t id = 0;
        std::vector<uint64_t>* words = nullptr;
        bool dirty = false;
    };
    Entry* Find(uint64_t blockId) {
        for (size_t i = 0; i < _count; ++i)
            if (_entries[i].id == blockId) return &_entries[i];
        return nullptr;
    }
    ITerrainDataProxy& _proxy;
    bool _uv;
    std::array<Entry, 9> _entries;
    size_t _count = 0;
};

// The surface types of the n x n cells centred on a cell.
template <int32_t N>
std::array<uint8_t, N * N> ReadAround(const ITerrainDataProxy& proxy, int2 g) {
    std::array<uint8_t, N * N> t{};
    constexpr int32_t r = N / 2;
    // Cells outside the loaded blocks come back as DefaultSurfaceType. The square starts N / 2
    // cells below and left of g: one cell for N = 3, two for N = 5.
    proxy.GetSurfaceTypes({g.x - r, g.y - r}, N, TerrainSurfaceBuilder::DefaultSurfaceType, t.data());
    for (uint8_t& v : t) v = Normalise(v);
    return t;
}
}  // namespace

// Puts the type pair into the low bits as inner * SurfaceTypeCount + outer and the tile position
// above them. A None outer type becomes the inner one, so (0, None) packs like (0, 0).
uint16_t TerrainSurfaceBuilder::PackUVID(uint8_t inner, uint8_t outer, int32_t redirectGridPos) {
    if (inner == None) return NoSurfaceUVID;
    const int32_t o = outer == None ? inner : outer;
    return static_cast<uint16_t>(((inner * SurfaceTypeCount + o) & 0xFF) | ((redirectGridPos & 15) << UVIndexBitCount));
}

// Recovers only the type pair: index 17 gives inner 3 and outer 2. The position is not decoded
// here and comes back as 0 for a real surface; the other overload supplies it.
void TerrainSurfaceBuilder::UnpackUVID(uint16_t uvID, uint8_t& inner, uint8_t& outer, int32_t& redirectGridPos) {
    const int32_t rest = uvID & ~UVRedirectGridPosBitMask & UVBitMask;
    if (rest == UVEraceIndexValue) {
        inner = outer = None;
        redirectGridPos = Part(G::Center);
        return;
    }
    inner = static_cast<uint8_t>(rest / SurfaceTypeCount);
    outer = static_cast<uint8_t>(rest % SurfaceTypeCount);
    redirectGridPos = 0;
}

// The index returned matches the order of packedPredefinedUV. For an erased id it becomes 0 at the
// Center, so a caller has to detect missing surface through the type overload.
void TerrainSurfaceBuilder::UnpackUVID(uint16_t uvID, int32_t& uvIndex, int32_t& redirectGridPos) {
    uvIndex = uvID & ~UVRedirectGridPosBitMask & UVBitMask;
    if (uvIndex == UVEraceIndexValue) {
        uvIndex = 0;
        redirectGridPos = Part(G::Center);
        return;
    }
    redirectGridPos = (uvID & UVRedirectGridPosBitMask) >> UVIndexBitCount;
}

namespace {
// Word and shift of one part's UV id, or false past the words.
bool UVSlot(size_t words, int32_t localX, int32_t localY, G part, size_t& word, int32_t& shift) {
    const int32_t p = Part(part);
    if (localX < 0 || localY < 0 || localX >= 16 || localY >= 16 || p < 0 || p > 8) return false;
    // Parts are stored in sequence, nine per cell, cells row by row: part 4 of cell (2, 1) is
    // number 18 * 9 + 4 = 166. Whole ids go into each word, so none straddles two words.
    const int64_t n = static_cast<int64_t>(localY * 16 + localX) * 9 + p;
    word = static_cast<size_t>(n / TerrainSurfaceBuilder::UVStoredCount);
    shift = TerrainSurfaceBuilder::UVBitCount * static_cast<int32_t>(n % TerrainSurfaceBuilder::UVStoredCount);
    // An array may be present but empty, as InitSurfaceUV leaves it, so the slot is checked
    // against the real length.
    return word < words;
}
}  // namespace

void TerrainSurfaceBuilder::SetBlockUVID(std::vector<uint64_t>* data, int2 loc, G part, uint16_t uvID) {
    size_t word = 0;
    int32_t shift = 0;
    // A missing array, a position outside the block or a slot past the end leaves the data
    // untouched.
    if (data == nullptr || !UVSlot(data->size(), loc.x, loc.y, part, word, shift)) return;
    uint64_t& w = (*data)[word];
    w = (w & ~(static_cast<uint64_t>(UVBitMask) << shift)) | (static_cast<uint64_t>(uvID & UVBitMask) << shift);
}

void TerrainSurfaceBuilder::GetBlockUVID(const std::vector<uint64_t>* data, int32_t localX, int32_t localY, G part,
                                         uint16_t& uvID) {
    size_t word = 0;
    int32_t shift = 0;
    if (data == nullptr || !UVSlot(data->size(), localX, localY, part, word, shift)) {
        // Every failed lookup answers with this same fixed id, so the caller cannot tell a missing
        // array from a bad position.
        uvID = 1036;
        return;
    }
    uvID = static_cast<uint16_t>(((*data)[word] >> shift) & UVBitMask);
}

// types is a 3 x 3 square, row by row from the bottom, and k picks the cell in it, 4 being the
// middle one.
uint16_t TerrainSurfaceBuilder::GetSurfaceGridUVID(const std::array<uint8_t, 9>& types, int32_t k, G part) {
    std::array<uint8_t, 9> t;
    for (size_t i = 0; i < 9; ++i) t[i] = Normalise(types[i]);
    if (k < 0 || k > 8) return NoSurfaceUVID;
    return PartUV(Cells{t.data(), 3}, k % 3, k / 3, part);
}

// Resolves a corner given by its three neighbours in the order first side, diagonal, second side.
// innerType and gridPos are overwritten: LeftBottom of Water with outers 0, 0, 1 comes back as
// inner 1, outer 0 and position 5.
void TerrainSurfaceBuilder::CalcSurfaceGridUVInfo(uint8_t& innerType, uint8_t outer1Type, uint8_t outer2Type,
                                                  uint8_t outer3Type, uint8_t& finalOuterType, G& gridPos) {
    const Corner* k = CornerOf(gridPos);
    if (k == nullptr) {
        finalOuterType = Normalise(innerType);
        return;
    }
    const uint16_t uv = CornerUV(Normalise(innerType), Normalise(outer1Type), Normalise(outer2Type), Normalise(outer3Type), *k);
    int32_t unused = 0, index = 0, pos = 0;
    UnpackUVID(uv, innerType, finalOuterType, unused);
    UnpackUVID(uv, index, pos);
    gridPos = static_cast<G>(pos);
}

// The edge counterpart, using just the first neighbour. It makes the same choices as EdgeUV
// without packing them, so the two have to be changed together.
void TerrainSurfaceBuilder::CalcSurfaceSingleGridUVInfo(uint8_t innerType, uint8_t outer1Type, uint8_t, uint8_t,
                                                        uint8_t& finalOuterType, G& gridPos) {
    const uint8_t i = Normalise(innerType), n = Normalise(outer1Type);
    const G edge = gridPos;
    gridPos = G::Center;
    finalOuterType = i;
    if (i == None) return;
    if (n == Water && i == Ground) return;
    if (n == None) {
        if (i == Water) finalOuterType = Ground, gridPos = edge;
        return;
    }
    if (n == i) return;
    finalOuterType = n;
    gridPos = edge;
}

void TerrainSurfaceBuilder::SetSurfaceType(int2 logicGrid, uint8_t surfaceType, PieceSet*, RoundPieceMap*) {
    if (_dataProxy == nullptr) return;
    // The type must be stored before the colours are rebuilt, because SetSurfaceColorData reads it
    // back through the proxy. The UV ids stay as they are until SetSurfaceUVData is called.
    _dataProxy->SetSurfaceType(logicGrid, surfaceType);
    SetSurfaceColorData(logicGrid);
}

// Rebuilds UV ids from the types already stored; the type argument is not used. The sets, where
// given, collect the pieces whose ids were visited.
void TerrainSurfaceBuilder::SetSurfaceUVData(int2 g, uint8_t, PieceSet* changedPieceIndex,
                                             RoundPieceMap* roundChangedPieceIndex) {
    if (_dataProxy == nullptr) return;
    ITerrainDataProxy& proxy = *_dataProxy;
    const auto types = ReadAround<3>(proxy, g);
    const Cells cells{types.data(), 3};
    const uint64_t blockId = proxy.LogicGridToBlockId(g);
    BlockWords words(proxy, true);
    auto store = [&](int2 at, int32_t k, G part) {
        const uint64_t id = proxy.LogicGridToBlockId(at);
        SetBlockUVID(words.Get(id), proxy.LogicGridToBlockLocationGrid(at), part, PartUV(cells, k % 3, k / 3, part));
        words.Touch(id);
    };
    // A cell with a negative coordinate has no ids of its own, but painting at (-1, -1) still
    // refreshes its neighbour (0, 0) in the loop below.
    if (g.x >= 0 && g.y >= 0) {
        for (int32_t p = 0; p < 9; ++p) store(g, 4, static_cast<G>(p));
        AddSurfacePieceIndex(blockId, changedPieceIndex, blockId, roundChangedPieceIndex, g);
    }
    for (int32_t k = 0; k < 9; ++k) {
        // k walks the 3 x 3 square row by row: k = 5 gives offsets 5 % 3 - 1 = 1 and 5 / 3 - 1 =
        // 0, the right-hand neighbour.
        const int2 at{g.x + k % 3 - 1, g.y + k / 3 - 1};
        if (k == 4 || at.x < 0 || at.y < 0) continue;
        for (G part : kTouchingUV[k]) store(at, k, part);
        AddSurfacePieceIndex(blockId, changedPieceIndex, proxy.LogicGridToBlockId(at), roundChangedPieceIndex, at);
    }
    words.Flush();
}

int32_t TerrainSurfaceBuilder::GetBlockSurfacePieceIndex(int2 logicGrid) const {
    if (_dataProxy == nullptr) return 0;
    const int2 l = _dataProxy->LogicGridToBlockLocationGrid(logicGrid);
    // A piece is 4 x 4 cells, four pieces to a row: local cell (9, 6) lies in piece 1 * 4 + 2 = 6.
    return (l.y / 4) * 4 + l.x / 4;
}

void TerrainSurfaceBuilder::AddSurfacePieceIndex(uint64_t blockID, PieceSet* changedPieceIndex, uint64_t roundBlockID,
                                                 RoundPieceMap* roundChangedPieceIndex, int2 logicGrid) const {
    const int32_t piece = GetBlockSurfacePieceIndex(logicGrid);
    // Pieces of the painted cell's own block go into the plain set and those of other blocks into
    // the map under their block id. Either target may be null.
    if (roundBlockID == blockID) {
        if (changedPieceIndex != nullptr) changedPieceIndex->insert(piece);
    } else if (roundChangedPieceIndex != nullptr) {
        (*roundChangedPieceIndex)[roundBlockID].insert(piece);
    }
}

void TerrainSurfaceBuilder::SetSurfaceColorData(int2 g) {
    if (_dataProxy == nullptr) return;
    ITerrainDataProxy& proxy = *_dataProxy;
    // Two rings: a neighbour's Center and edge flags look one cell past it.
    const auto types = ReadAround<5>(proxy, g);
    const Cells cells{types.data(), 5};
    BlockWords words(proxy, false);
    // A neighbour inside the painted cell's block is found from the cell's
    // own block id and block-local position.
    const int32_t blockSize = proxy.BlockSize();
    const uint64_t ownId = proxy.LogicGridToBlockId(g);
    const int2 own = proxy.LogicGridToBlockLocationGrid(g);
    auto update = [&](int32_t k, const std::vector<G>& parts, bool all) {
        const int32_t dx = k % 3 - 1, dy = k / 3 - 1;
        const int2 at{g.x + dx, g.y + dy};
        if (at.x < 0 || at.y < 0) return;
        const int2 local{own.x + dx, own.y + dy};
        // Only a neighbour across the block border needs its own id and position worked out.
        const bool inside = local.x >= 0 && local.y >= 0 && local.x < blockSize && local.y < blockSize;
        const uint64_t id = inside ? ownId : proxy.LogicGridToBlockId(at);
        std::vector<uint64_t>* data = words.Get(id);
        if (data == nullptr) return;
        const int32_t cellIndex = proxy.PackBlockLocationGrid(inside ? local : proxy.LogicGridToBlockLocationGrid(at));
        // The cell's last word must lie inside the array. Leaving here comes before Touch, so a
        // block with missing or short colour data is not committed for this cell.
        if (cellIndex < 0 || static_cast<size_t>(cellIndex) * 3 + 2 >= data->size()) return;
        uint64_t* cellWords = data->data() + static_cast<size_t>(cellIndex) * 3;
        uint64_t w0 = cellWords[0], w1 = cellWords[1], w2 = cellWords[2];
        auto one = [&](G part) {
            // Shifts the 3 x 3 position into the 5 x 5 square: the painted cell is (2, 2) and the
            // lower left neighbour (1, 1). That keeps the one-cell margin ColorOf needs.
            const PartColor c = ColorOf(cells, k % 3 + 1, k / 3 + 1, part);
            StorePacked(w0, w1, w2, part, c.field, c.waterExtend);
        };
        // A diagonal neighbour's Center does not look at the painted cell.
        if (all || k % 2 == 1) one(G::Center);
        if (all)
            for (int32_t p = 0; p < 9; ++p) {
                if (p != Part(G::Center)) one(static_cast<G>(p));
            }
        else
            for (G part : parts) one(part);
        cellWords[0] = w0;
        cellWords[1] = w1;
        cellWords[2] = w2;
        words.Touch(id);
    };
    // The painted cell goes first, so its block is met first and committed first; commit order
    // shows in the change marks and the journal.
    update(4, {}, true);
    for (int32_t k = 0; k < 9; ++k)
        if (k != 4) update(k, kTouchingColor[k], false);
    words.Flush();
}

TerrainSurfaceBuilder::Weights TerrainSurfaceBuilder::GetSurfaceColorWeight(uint64_t blockID, int2 logicGrid, G part,
                                                                            bool normalized) const {
    Weights w{};
    if (_dataProxy == nullptr) return w;
    const std::vector<uint64_t>* data = _dataProxy->PeekSurfaceColorData(blockID);
    if (data == nullptr) return w;
    const int32_t cellIndex = _dataProxy->PackBlockLocationGrid(_dataProxy->LogicGridToBlockLocationGrid(logicGrid));
    // The water extension is included before any scaling. An edge with two counts of one type and
    // the flag sums to 2.3, so normalising gives Water 0.3 / 2.3, about 0.13. An all-zero result
    // is returned unscaled.
    w = GetSurfaceColorWeight(*data, cellIndex, part, true);
    float sum = 0;
    for (float v : w) sum += v;
    if (normalized && sum > 0)
        for (float& v : w) v /= sum;
    return w;
}

void TerrainSurfaceBuilder::InitSurfaceData(std::optional<std::vector<uint8_t>>& data) {
    // An existing array keeps its length and only its content is reset; a missing or empty one
    // gets the full size.
    if (!data || data->empty()) data.emplace(static_cast<size_t>(SurfaceDataCount));
    std::fill(data->begin(), data->end(), static_cast<uint8_t>(TerrainSurfaceType::Grass));
}

// Leaves an array that is present but empty: writes of UV ids into it do nothing and reads give
// the fallback id.
void TerrainSurfaceBuilder::InitSurfaceUV(std::optional<std::vector<uint64_t>>& data) { data.emplace(); }

void TerrainSurfaceBuilder::InitSurfaceColor(std::optional<std::vector<uint64_t>>& data) {
    if (!data || data->empty()) data.emplace(static_cast<size_t>(ColorArrayLength));
    // The default repeats every three words, one group per cell.
    for (size_t k = 0; k < data->size(); ++k) (*data)[k] = ColorArrayDefaultItem[k % 3];
}

int32_t TerrainSurfaceBuilder::ConvertSurfaceGridPosToColorIndex(G part) {
    // The inverse of kPart below: corners take 0 to 3, edges 4 to 7 and the Center 8. Right, part
    // 5, maps to 6 and back.
    static constexpr int32_t kIndex[9] = {0, 4, 1, 5, 8, 6, 2, 7, 3};
    const int32_t p = Part(part);
    return p >= 0 && p < 9 ? kIndex[p] : -1;
}

G TerrainSurfaceBuilder::ConvertColorIndexToSurfaceGridPos(int32_t colorIndex) {
    static constexpr G kPart[9] = {G::LeftBottom, G::RightBottom, G::LeftTop, G::RightTop, G::Bottom,
                                   G::Left,       G::Right,       G::Top,     G::Center};
    return colorIndex >= 0 && colorIndex < 9 ? kPart[colorIndex] : G::Center;
}

uint64_t TerrainSurfaceBuilder::PackSurfaceColorWeight(G part, const std::array<int32_t, 5>& weights) {
    const Field& f = FieldOf(part);
    if (f.typeBits == 0) {
        for (int32_t i = 0; i < SurfaceTypeCount; ++i)
            if (weights[static_cast<size_t>(i)] > 0) return static_cast<uint64_t>(i);
        return 0;
    }
    const uint64_t typeMask = (1ull << f.typeBits) - 1;
    uint64_t v = 0;
    for (int32_t i = 0; i < SurfaceTypeCount; ++i)
        v |= (static_cast<uint64_t>(weights[static_cast<size_t>(i)]) & typeMask) << (f.typeBits * i);
    return v;
}

std::array<int32_t, 5> TerrainSurfaceBuilder::UnpackSurfaceColorWeight(G part, uint64_t field) {
    std::array<int32_t, 5> w{};
    const Field& f = FieldOf(part);
    if (f.typeBits == 0) {
        // Three bits can hold 5 to 7, which name no type and leave all weights zero.
        if (field < static_cast<uint64_t>(SurfaceTypeCount)) w[static_cast<size_t>(field)] = 1;
        return w;
    }
    const uint64_t typeMask = (1ull << f.typeBits) - 1;
    for (int32_t i = 0; i < SurfaceTypeCount; ++i)
        w[static_cast<size_t>(i)] = static_cast<int32_t>((field >> (f.typeBits * i)) & typeMask);
    return w;
}

// Writes straight into the given array and commits nothing; that is left to the caller.
void TerrainSurfaceBuilder::SetSurfaceColorWeight(std::vector<uint64_t>& data, int32_t cellIndex, G part,
                                                  const std::array<int32_t, 5>& weights, bool waterExtend) {
    const int32_t p = Part(part);
    if (cellIndex < 0 || p < 0 || p > 8 || static_cast<size_t>(cellIndex) * 3 + 2 >= data.size()) return;
    uint64_t* words = data.data() + static_cast<size_t>(cellIndex) * 3;
    StorePacked(words[0], words[1], words[2], part, PackSurfaceColorWeight(part, weights), waterExtend);
}

TerrainSurfaceBuilder::Weights TerrainSurfaceBuilder::GetSurfaceColorWeight(const std::vector<uint64_t>& data,
                                                                            int32_t cellIndex, G part,
                                                                            bool addWaterExtend) {
    Weights out{};
    const int32_t p = Part(part);
    if (cellIndex < 0 || p < 0 || p > 8 || static_cast<size_t>(cellIndex) * 3 + 2 >= data.size()) return out;
    const size_t base = static_cast<size_t>(cellIndex) * 3;
    const Field& f = FieldOf(part);
    const auto w = UnpackSurfaceColorWeight(part, (data[base + static_cast<size_t>(f.word)] >> f.offset) & f.mask);
    const bool corner = f.typeBits == 3;
    // A corner counts four cells and an edge two, so halving corners brings both to a total of 2
    // for a cell that has a surface.
    for (size_t i = 0; i < 5; ++i) out[i] = corner ? static_cast<float>(w[i]) * 0.5f : static_cast<float>(w[i]);
    // Corners take no extension; for edges and the Center the flag adds 0.3 to the Water weight on
    // top of the counts.
    if (addWaterExtend && !corner && ((data[base + 2] >> (ColorWaterExtendOffset + p)) & 1) != 0) out[0] += 0.3f;
    return out;
}

namespace {
template <typename Fn>
void ForEachAtlasTile(Fn&& fn) {
    // A tile is 0.125 wide and cut into thirds at 1/24 and 1/12. Its outer borders are pulled in
    // by 1/1024, which keeps the rectangles off the neighbouring tiles.
    const float cols[4] = {1.0f / 1024, 1.0f / 24, 1.0f / 12, 127.0f / 1024};
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t o = 0; o < 5; ++o) {
            std::array<SurfaceUVRect, 9> tile;
            // The outer type picks the column and the inner type the row: inner 3 with outer 2
            // starts at (0.25, 0.375).
            const float s = static_cast<float>(o) * 0.125f, t = static_cast<float>(i) * 0.125f;
            for (int32_t p = 0; p < 9; ++p) {
                const int32_t c = p % 3, r = p / 3;
                tile[static_cast<size_t>(p)] = {{s + cols[c], t + cols[r]}, {s + cols[c + 1], t + cols[r + 1]}};
            }
            fn(i, o, tile);
        }
}
}  // namespace

const std::array<std::array<std::array<SurfaceUVRect, 9>, 5>, 5>& TerrainSurfaceBuilder::predefinedUV() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto atlas = [] {
        std::array<std::array<std::array<SurfaceUVRect, 9>, 5>, 5> a{};
        ForEachAtlasTile([&](int32_t i, int32_t o, const std::array<SurfaceUVRect, 9>& tile) {
            a[static_cast<size_t>(i)][static_cast<size_t>(o)] = tile;
        });
        return a;
    }();
    return atlas;
}

const std::array<std::array<SurfaceUVRect, 9>, 25>& TerrainSurfaceBuilder::packedPredefinedUV() {
    static const auto atlas = [] {
        std::array<std::array<SurfaceUVRect, 9>, 25> a{};
        ForEachAtlasTile([&](int32_t i, int32_t o, const std::array<SurfaceUVRect, 9>& tile) {
            // The flat index equals the pair index made by PackUVID, so an index from UnpackUVID
            // can be used here directly: inner 3 with outer 2 is entry 17.
            a[static_cast<size_t>(i * 5 + o)] = tile;
        });
        return a;
    }();
    return atlas;
}

}  // namespace home
