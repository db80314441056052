#include "engine/phipsi_maps.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kelvorn::engine {

namespace {

// The built-in maps, row = phi cell, column = psi cell, cell k covering (20k - 180, 20k - 160].
//
// How they were made: tools/derive_phipsi_maps.py counts, per cell, the residues of the structures
// in shared/data/pdb and those among them that DSSP (mkdssp 4.2.2, shared/data/dssp) labels 'H'
// (helix map) or 'E' (sheet map); it smooths the counts over neighbouring cells with a Gaussian
// kernel (wrapping at +-180 degrees), takes the estimator and kernel width that fit the maps' fixed
// rows best, scales onto them, and finally sets the fixed values exactly: the helix peak 0.633711
// at [6][6], helix rows 6 and 17, helix rows 11 to 16 and columns 0, 1, 14 to 17 zero; the sheet
// peak 0.716046 at [2][15], sheet row 2, sheet rows 10 to 15 zero. Every other value stays below the
// map's peak. Regenerate with
//     python3 tools/derive_phipsi_maps.py /work/shared/data/pdb /work/shared/data/dssp --write engine/phipsi_maps.cpp
// (the shared data folder sits beside the repository: ../shared/data/pdb and ../shared/data/dssp).
// BEGIN GENERATED MAPS
// Derived from 324 structures, 89900 residues with both torsions, labelled by DSSP.
// Helix map: ratio estimator, kernel sigma 0.5 cells, scale 0.6540, fit error 0.03777.
// Sheet map: density estimator, kernel sigma 2.0 cells, scale 0.7729, fit error 0.01104.
const float kBuiltinHelixMap[18][18] = {
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0033f, 0.0203f, 0.0286f, 0.0111f, 0.0419f, 0.0059f, 0.0042f, 0.0020f, 0.0002f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-180, -160]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0020f, 0.0147f, 0.0334f, 0.0476f, 0.0636f, 0.0115f, 0.0071f, 0.0036f, 0.0004f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-160, -140]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0008f, 0.0112f, 0.0653f, 0.0939f, 0.0783f, 0.0441f, 0.0117f, 0.0009f, 0.0003f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-140, -120]
    {0.0000f, 0.0000f, 0.0000f, 0.0008f, 0.0150f, 0.0656f, 0.1836f, 0.1867f, 0.0953f, 0.0415f, 0.0122f, 0.0014f, 0.0001f, 0.0001f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-120, -100]
    {0.0000f, 0.0000f, 0.0000f, 0.0109f, 0.1297f, 0.4219f, 0.4941f, 0.3801f, 0.1589f, 0.0515f, 0.0200f, 0.0069f, 0.0010f, 0.0009f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-100, -80]
    {0.0000f, 0.0000f, 0.0081f, 0.0642f, 0.3653f, 0.5942f, 0.5997f, 0.5025f, 0.2390f, 0.0735f, 0.0448f, 0.0169f, 0.0062f, 0.0005f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-80, -60]
    {0.0000f, 0.0000f, 0.0246f, 0.1396f, 0.3595f, 0.5710f, 0.633711f, 0.5134f, 0.3055f, 0.1403f, 0.0584f, 0.0229f, 0.0059f, 0.0005f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-60, -40]
    {0.0000f, 0.0000f, 0.0741f, 0.1575f, 0.3572f, 0.5169f, 0.5454f, 0.3995f, 0.2589f, 0.1088f, 0.0284f, 0.0001f, 0.0001f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-40, -20]
    {0.0000f, 0.0000f, 0.0019f, 0.1924f, 0.2484f, 0.2922f, 0.3154f, 0.2372f, 0.1801f, 0.1258f, 0.0007f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (-20, 0]
    {0.0000f, 0.0000f, 0.0001f, 0.0121f, 0.0337f, 0.0309f, 0.0652f, 0.0631f, 0.0052f, 0.0001f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (0, 20]
    {0.0000f, 0.0000f, 0.0075f, 0.0021f, 0.0001f, 0.0001f, 0.0003f, 0.0001f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (20, 40]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (40, 60]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (60, 80]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (80, 100]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (100, 120]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (120, 140]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (140, 160]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0007f, 0.0036f, 0.0081f, 0.0102f, 0.0076f, 0.0032f, 0.0006f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (160, 180]
};

const float kBuiltinSheetMap[18][18] = {
    {0.2425f, 0.1428f, 0.0708f, 0.0309f, 0.0142f, 0.0097f, 0.0099f, 0.0106f, 0.0112f, 0.0143f, 0.0262f, 0.0573f, 0.1185f, 0.2114f, 0.3156f, 0.3913f, 0.4023f, 0.3429f},  // phi (-180, -160]
    {0.3305f, 0.1885f, 0.0908f, 0.0394f, 0.0196f, 0.0160f, 0.0177f, 0.0192f, 0.0198f, 0.0242f, 0.0428f, 0.0920f, 0.1882f, 0.3302f, 0.4826f, 0.5836f, 0.5833f, 0.4823f},  // phi (-160, -140]
    {0.4286f, 0.2678f, 0.1283f, 0.0529f, 0.0221f, 0.0055f, 0.0000f, 0.0000f, 0.0000f, 0.0086f, 0.0445f, 0.1198f, 0.2487f, 0.4370f, 0.6242f, 0.716046f, 0.6829f, 0.5717f},  // phi (-140, -120]
    {0.3740f, 0.2013f, 0.0925f, 0.0410f, 0.0252f, 0.0266f, 0.0323f, 0.0350f, 0.0347f, 0.0394f, 0.0655f, 0.1375f, 0.2758f, 0.4714f, 0.6660f, 0.7153f, 0.7153f, 0.5777f},  // phi (-120, -100]
    {0.3125f, 0.1638f, 0.0737f, 0.0331f, 0.0225f, 0.0261f, 0.0324f, 0.0351f, 0.0342f, 0.0378f, 0.0615f, 0.1281f, 0.2555f, 0.4325f, 0.6034f, 0.6894f, 0.6448f, 0.4947f},  // phi (-100, -80]
    {0.2230f, 0.1141f, 0.0503f, 0.0230f, 0.0171f, 0.0212f, 0.0267f, 0.0288f, 0.0277f, 0.0300f, 0.0482f, 0.0999f, 0.1984f, 0.3335f, 0.4608f, 0.5199f, 0.4790f, 0.3608f},  // phi (-80, -60]
    {0.1360f, 0.0682f, 0.0295f, 0.0136f, 0.0109f, 0.0142f, 0.0180f, 0.0194f, 0.0184f, 0.0197f, 0.0315f, 0.0653f, 0.1292f, 0.2161f, 0.2964f, 0.3314f, 0.3017f, 0.2240f},  // phi (-60, -40]
    {0.0706f, 0.0349f, 0.0150f, 0.0071f, 0.0059f, 0.0079f, 0.0100f, 0.0108f, 0.0102f, 0.0109f, 0.0174f, 0.0359f, 0.0707f, 0.1175f, 0.1602f, 0.1779f, 0.1605f, 0.1178f},  // phi (-40, -20]
    {0.0312f, 0.0155f, 0.0069f, 0.0035f, 0.0030f, 0.0038f, 0.0048f, 0.0051f, 0.0050f, 0.0056f, 0.0088f, 0.0173f, 0.0330f, 0.0538f, 0.0726f, 0.0799f, 0.0716f, 0.0522f},  // phi (-20, 0]
    {0.0123f, 0.0070f, 0.0040f, 0.0025f, 0.0020f, 0.0020f, 0.0021f, 0.0023f, 0.0026f, 0.0033f, 0.0050f, 0.0084f, 0.0141f, 0.0213f, 0.0276f, 0.0299f, 0.0266f, 0.0196f},  // phi (0, 20]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (20, 40]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (40, 60]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (60, 80]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (80, 100]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (100, 120]
    {0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f, 0.0000f},  // phi (120, 140]
    {0.0814f, 0.0528f, 0.0294f, 0.0145f, 0.0069f, 0.0036f, 0.0024f, 0.0022f, 0.0023f, 0.0031f, 0.0059f, 0.0130f, 0.0274f, 0.0507f, 0.0796f, 0.1049f, 0.1154f, 0.1059f},  // phi (140, 160]
    {0.1512f, 0.0925f, 0.0477f, 0.0215f, 0.0096f, 0.0055f, 0.0048f, 0.0050f, 0.0053f, 0.0071f, 0.0134f, 0.0297f, 0.0623f, 0.1131f, 0.1730f, 0.2206f, 0.2340f, 0.2063f},  // phi (160, 180]
};
// END GENERATED MAPS

constexpr int kBuiltinMapSize = 18;

PhiPsiMap builtin_map(const float (&table)[18][18], EngineOptions& options)
{
    options.map_size = kBuiltinMapSize;
    options.map_step = 360.0f / kBuiltinMapSize;
    PhiPsiMap map;
    map.size = kBuiltinMapSize;
    map.cells = &table[0][0];
    return map;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

PhiPsiMap builtin_helix_map(EngineOptions& options) { return builtin_map(kBuiltinHelixMap, options); }

PhiPsiMap builtin_sheet_map(EngineOptions& options) { return builtin_map(kBuiltinSheetMap, options); }

bool has_map_cells(const ResidueProps& props, const PhiPsiMap& map)
{
    return props.phi_cell >= 0 && props.psi_cell >= 0 && props.phi_cell < map.size && props.psi_cell < map.size;
}

void read_phipsi_map(const char* file_name, PhiPsiMap& map, EngineOptions& options)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name, "r"));
    if (!file)
        fatal_error("Error reading PhiPsiMap file %s\n", printable(file_name).c_str());
    WordBuffer buffer;
    char line[1024];
    char* words[50];
    int size = 0;
    long cells_read = 0;
    std::vector<float> cells;
    while (std::fgets(line, sizeof line, file.get())) {
        const int count = split_words(buffer, line, words, 50);
        if (count == 0)
            continue;
        const std::string first = lowercase(words[0]);
        if (size == 0) {
            if (first != "npixel")
                continue;
            size = count >= 2 ? text_to_int(words[1]) : 0;
            if (size < 1 || size > kMaxMapSize)
                fatal_error("Wrong number of pixels in the PhiPsi Map file %s\n", printable(file_name).c_str());
            cells.assign(static_cast<std::size_t>(size) * size, 0.0f);  // cells the file leaves out are 0
            continue;
        }
        if (first != "pixel")
            continue;
        // A pixel line must name the next cell in row order and carry its value as sixth word.
        if (count < 6)
            fatal_error("Error in the PhiPsi Map file %s\n", printable(file_name).c_str());
        const int i = text_to_int(words[1]);
        const int j = text_to_int(words[2]);
        if (i < 0 || i >= size || j < 0 || j >= size || static_cast<long>(i) * size + j != cells_read)
            fatal_error("Error in the PhiPsi Map file %s\n", printable(file_name).c_str());
        cells[static_cast<std::size_t>(cells_read)] = text_to_float(words[5]);
        ++cells_read;
    }
    if (size == 0)
        fatal_error("Error reading PhiPsiMap file %s\n", printable(file_name).c_str());
    map.size = size;
    map.owned = std::move(cells);
    map.cells = map.owned.data();
    options.map_size = size;
    options.map_step = 360.0f / static_cast<float>(size);
}

}  // namespace kelvorn::engine
