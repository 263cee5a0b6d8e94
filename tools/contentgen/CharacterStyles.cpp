/*
 * Builds the fixed list of character skins: a body build, a palette and a few kit options for
 * each. Each entry starts as a default CharacterStyle, overwrites what sets it apart and is copied
 * onto the end of one vector, so a field left alone keeps its default. The colours of skin, hair,
 * eyes, shirt, shorts, socks, boots and their trims have no default in the struct, so each entry
 * has to assign them. The list is made on the first call and then shared by const reference.
 */
#include "CharacterStyle.h"

namespace contentgen
{

namespace
{
// Turns 0xRRGGBB into red, green and blue from 0 to 1 by shifting each byte down, masking it and
// dividing by 255. For example 0xFF8A1E gives 255, 138 and 30, so about (1.0, 0.541, 0.118). Bits
// above the low 24 are masked off, and no gamma conversion is applied.
glm::vec3 Hex(unsigned rgb)
{
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// Appends the entries in the order callers will see them. A new skin belongs after the first one,
// because the first entry is the default.
std::vector<CharacterStyle> MakeStyles()
{
    std::vector<CharacterStyle> styles;

    // Body is left untouched here, so this entry keeps the default proportions; the other entries
    // each overwrite some of them.
    CharacterStyle vantor;
    vantor.Name = "Vantor";
    vantor.Skin = Hex(0xF2C6A0);
    vantor.Hair = Hex(0x5A3418);
    vantor.Cut = HairCut::Short;
    vantor.Eyes = Hex(0x2F6FD6);
    vantor.Shirt = Hex(0xE0202A);
    vantor.ShirtTrim = Hex(0xFFFFFF);
    vantor.Number = 10;
    vantor.Shorts = Hex(0xFFFFFF);
    vantor.Socks = Hex(0xE0202A);
    vantor.SockTrim = Hex(0xFFFFFF);
    vantor.Boots = Hex(0x1C1C22);
    vantor.BootTrim = Hex(0xFFD21F);
    // push_back copies the finished entry, so a field set after this line would not reach the
    // list.
    styles.push_back(vantor);

    CharacterStyle brisko;
    brisko.Name = "Brisko";
    // Build fields not listed for an entry stay at the defaults of Proportions; here those are
    // Chest, UpperArm and LowerArm, among others.
    brisko.Body.UpperLeg = 0.46f;
    brisko.Body.LowerLeg = 0.44f;
    brisko.Body.Spine = 0.19f;
    brisko.Body.ShoulderHalfWidth = 0.18f;
    brisko.Body.HeadSize = 0.28f;
    brisko.Body.Girth = 0.92f;
    brisko.Skin = Hex(0xF7D2BC);
    brisko.Hair = Hex(0xF2D36B);
    brisko.Cut = HairCut::FlatTop;
    brisko.Eyes = Hex(0x2E9B57);
    brisko.Shirt = Hex(0x46B4F0);
    brisko.ShirtTrim = Hex(0xFFFFFF);
    brisko.Pattern = ShirtPattern::VerticalStripes;
    brisko.Number = 9;
    brisko.Shorts = Hex(0x1D2B6B);
    brisko.Socks = Hex(0x1D2B6B);
    brisko.SockTrim = Hex(0x46B4F0);
    brisko.Boots = Hex(0xF4F4F4);
    brisko.BootTrim = Hex(0x2F6FD6);
    styles.push_back(brisko);

    CharacterStyle okamu;
    okamu.Name = "Okamu";
    okamu.Body.UpperLeg = 0.37f;
    okamu.Body.LowerLeg = 0.35f;
    okamu.Body.Spine = 0.16f;
    okamu.Body.Chest = 0.23f;
    okamu.Body.ShoulderHalfWidth = 0.23f;
    okamu.Body.HeadSize = 0.33f;
    okamu.Body.Girth = 1.15f;
    okamu.Skin = Hex(0x6E4028);
    okamu.Hair = Hex(0x15110F);
    okamu.Cut = HairCut::Mohawk;
    okamu.Eyes = Hex(0x4A2A12);
    // Pattern is not assigned in this entry, so the shirt stays ShirtPattern::Plain.
    okamu.Shirt = Hex(0xFFD21F);
    okamu.ShirtTrim = Hex(0x139A43);
    okamu.Number = 5;
    okamu.Shorts = Hex(0x139A43);
    okamu.Socks = Hex(0xFFD21F);
    okamu.SockTrim = Hex(0x139A43);
    okamu.Boots = Hex(0xFF7A1A);
    okamu.BootTrim = Hex(0x1C1C22);
    styles.push_back(okamu);

    CharacterStyle lenno;
    lenno.Name = "Lenno";
    lenno.Body.Spine = 0.21f;
    lenno.Body.Chest = 0.26f;
    lenno.Body.UpperLeg = 0.41f;
    lenno.Body.LowerLeg = 0.39f;
    lenno.Body.ShoulderHalfWidth = 0.19f;
    lenno.Body.HeadSize = 0.29f;
    lenno.Body.Girth = 0.9f;
    lenno.Skin = Hex(0xFADDCB);
    lenno.Hair = Hex(0xD2561C);
    lenno.Cut = HairCut::Long;
    lenno.Eyes = Hex(0x3C8C8C);
    lenno.Shirt = Hex(0xFF8A1E);
    lenno.ShirtTrim = Hex(0x1C1C22);
    lenno.Pattern = ShirtPattern::Band;
    lenno.Number = 7;
    lenno.Shorts = Hex(0x1C1C22);
    lenno.Socks = Hex(0xFF8A1E);
    lenno.SockTrim = Hex(0x1C1C22);
    lenno.Boots = Hex(0x9BE22B);
    lenno.BootTrim = Hex(0x1C1C22);
    styles.push_back(lenno);

    CharacterStyle tavi;
    tavi.Name = "Tavi";
    tavi.Body.UpperLeg = 0.36f;
    tavi.Body.LowerLeg = 0.34f;
    tavi.Body.Spine = 0.16f;
    tavi.Body.Chest = 0.21f;
    tavi.Body.ShoulderHalfWidth = 0.18f;
    tavi.Body.HeadSize = 0.35f;
    tavi.Body.UpperArm = 0.25f;
    tavi.Body.LowerArm = 0.23f;
    tavi.Body.Girth = 0.95f;
    tavi.Skin = Hex(0xC98F62);
    tavi.Hair = Hex(0x1A1412);
    tavi.Cut = HairCut::Curly;
    tavi.Eyes = Hex(0x3A2210);
    tavi.Shirt = Hex(0x7B3FD0);
    tavi.ShirtTrim = Hex(0xFFFFFF);
    tavi.Pattern = ShirtPattern::Halves;
    tavi.Number = 8;
    tavi.Shorts = Hex(0x7B3FD0);
    tavi.Socks = Hex(0xFFFFFF);
    tavi.SockTrim = Hex(0x7B3FD0);
    tavi.Boots = Hex(0xFF5FA8);
    tavi.BootTrim = Hex(0xFFFFFF);
    styles.push_back(tavi);

    // Away kits, dark and plain, for the defenders.
    CharacterStyle rusko;
    rusko.Name = "Rusko";
    rusko.Body.UpperLeg = 0.45f;
    rusko.Body.LowerLeg = 0.42f;
    rusko.Body.Chest = 0.26f;
    rusko.Body.ShoulderHalfWidth = 0.235f;
    rusko.Body.Girth = 1.12f;
    rusko.Skin = Hex(0xE9B995);
    rusko.Hair = Hex(0x6B3E1E);
    rusko.Cut = HairCut::Bald;
    // Beard is independent of Cut, so a bald head can still have one.
    rusko.Beard = true;
    rusko.Eyes = Hex(0x5E7C99);
    rusko.Shirt = Hex(0x26262E);
    rusko.ShirtTrim = Hex(0xE0202A);
    rusko.Number = 4;
    rusko.Shorts = Hex(0x3E3E48);
    rusko.Socks = Hex(0x26262E);
    rusko.SockTrim = Hex(0xE0202A);
    rusko.Boots = Hex(0xE0202A);
    rusko.BootTrim = Hex(0xFFFFFF);
    styles.push_back(rusko);

    CharacterStyle jomar;
    jomar.Name = "Jomar";
    jomar.Body.UpperArm = 0.30f;
    jomar.Body.LowerArm = 0.28f;
    jomar.Body.UpperLeg = 0.43f;
    jomar.Body.HeadSize = 0.31f;
    jomar.Body.Girth = 1.02f;
    jomar.Skin = Hex(0x5A3420);
    jomar.Hair = Hex(0x120E0C);
    jomar.Cut = HairCut::Buzz;
    jomar.Eyes = Hex(0x3A2210);
    jomar.Shirt = Hex(0xF4F4F4);
    jomar.ShirtTrim = Hex(0x1D2B6B);
    jomar.Pattern = ShirtPattern::Sash;
    jomar.Number = 3;
    jomar.Shorts = Hex(0x1D2B6B);
    jomar.Socks = Hex(0xF4F4F4);
    jomar.SockTrim = Hex(0x1D2B6B);
    jomar.Boots = Hex(0x2F6FD6);
    jomar.BootTrim = Hex(0xF4F4F4);
    styles.push_back(jomar);

    // Goalkeeper kits: long sleeves and big gloves.
    CharacterStyle gatto;
    gatto.Name = "Gatto";
    gatto.Body.UpperLeg = 0.45f;
    gatto.Body.LowerLeg = 0.43f;
    gatto.Body.UpperArm = 0.30f;
    gatto.Body.LowerArm = 0.29f;
    gatto.Body.ShoulderHalfWidth = 0.22f;
    gatto.Body.Girth = 1.05f;
    gatto.Skin = Hex(0xDDA57C);
    gatto.Hair = Hex(0x2B1A10);
    gatto.Cut = HairCut::Long;
    gatto.Eyes = Hex(0x4A2A12);
    gatto.Shirt = Hex(0x8CE63A);
    gatto.ShirtTrim = Hex(0x1C1C22);
    // LongSleeves, like Gloves below, is off by default, so a goalkeeper entry has to switch it on
    // itself.
    gatto.LongSleeves = true;
    gatto.Number = 1;
    gatto.Shorts = Hex(0x1C1C22);
    gatto.Socks = Hex(0x8CE63A);
    gatto.SockTrim = Hex(0x1C1C22);
    gatto.Boots = Hex(0x1C1C22);
    gatto.BootTrim = Hex(0x8CE63A);
    // Gloves is the switch and GloveColor just the tint. The colour defaults to white, so setting
    // it without the flag would not ask for gloves.
    gatto.Gloves = true;
    gatto.GloveColor = Hex(0xF4F4F4);
    styles.push_back(gatto);

    CharacterStyle drago;
    drago.Name = "Drago";
    drago.Body.UpperLeg = 0.40f;
    drago.Body.LowerLeg = 0.38f;
    drago.Body.Chest = 0.25f;
    drago.Body.ShoulderHalfWidth = 0.225f;
    drago.Body.HeadSize = 0.31f;
    drago.Body.Girth = 1.1f;
    drago.Skin = Hex(0xF2C6A0);
    drago.Hair = Hex(0xC2381E);
    drago.Cut = HairCut::Short;
    drago.Beard = true;
    drago.Eyes = Hex(0x2E9B57);
    drago.Shirt = Hex(0xE8338C);
    drago.ShirtTrim = Hex(0x26262E);
    drago.LongSleeves = true;
    drago.Number = 12;
    drago.Shorts = Hex(0x26262E);
    drago.Socks = Hex(0xE8338C);
    drago.SockTrim = Hex(0x26262E);
    drago.Boots = Hex(0xFFD21F);
    drago.BootTrim = Hex(0x26262E);
    drago.Gloves = true;
    drago.GloveColor = Hex(0xFFD21F);
    styles.push_back(drago);

    return styles;
}
} // namespace

// Hands out the same vector on each call, so a reference to an entry stays valid until static
// objects are destroyed at exit.
const std::vector<CharacterStyle>& CharacterStyles()
{
    // A function-local static is initialised once, on the first call, and the language makes other
    // threads wait until that is done.
    static const std::vector<CharacterStyle> styles = MakeStyles();
    return styles;
}

} // namespace contentgen
