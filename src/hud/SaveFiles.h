#pragma once
// The save files of the game: each is writable folder + slot prefix + one of
// these fixed keys, with no extension. The keys are part of the stored data:
// never change one, or every existing save loses that file.

#include <array>

namespace savefiles {

inline constexpr const char* kUserFile = "9L2zcuXCNu217QyHxBgt";
inline constexpr const char* kMonsterRecordFile = "E9gJPljEVtADRjKB7our";
inline constexpr const char* kQuestRecordFile = "fOqZ6DAYiJOqFNF3Z476";
inline constexpr const char* kKnownScrollFile = "P6VcxVhVfKMAihY67mfB";
inline constexpr const char* kFloorMonstersFile = "Y3Ap0sGJVYtAcwwnQCar";
inline constexpr const char* kIdentifyLabelsFile = "OuLCdgzKX7SXxgkuMFCO";

// One file per item list.
inline constexpr std::array<const char*, 10> kItemListFiles = {
    "5ikuPsiW5ebPUq3Lyoow",
    "mXD8j4vArLrGvjqd6uYk",
    "DXIwlBYim3JreefghCls",
    "yq03QZ0aiMzyMNL62HLb",
    "xNZp3Ah7DZdurKWStu1F",
    "97SNGHsVBkrl2CpAvlWk",
    "XaPfgvvDM5qlNjUqXEvl",
    "PBMc4ytU9ZHiDOVRsXHq",
    "RpnU9V85pmVO4HVrqMae",
    "fN8hh60Z0hdVtmdnfKgv",
};

// One file per geometry list of the floor.
inline constexpr std::array<const char*, 19> kVecListFiles = {
    "VeOOA2CdFanXK8JGw6m9",
    "kynWu8RQE6FrameeRBj6",
    "44FkqS1TEoFk47tu3fw6",
    "3JEKT1VdS75bImlf1lK7",
    "HQsTcCRF8IhCB808hIyE",
    "QPU2F86BS8611gZXz2vM",
    "RcSNpOrhv4VliG3f7ArO",
    "s2KuyQlmli7Fb47nNGGd",
    "iWHD2YqCoP5QdzNLGF1m",
    "ZdTxyPeCx2Hlzq0CAJBi",
    "ZR84ErUmh94FNimj2alA",
    "C0wUXh0MbDuL8UAyBdVp",
    "gCprvPfx4MChX5X5Yah3",
    "rcVoKuUoEM650Pu8jQ8i",
    "gXDNZXf2R1XIyj2FqVJ9",
    "AmddIM3ZiXDpXEbXbVPj",
    "C0KJfpRHOReHWg20dYdu",
    "eelQo7WfEa2I4MzUbv8s",
    "ItyVEJQnHKtM13QkmhnR",
};

}  // namespace savefiles
