// Generated from the item factory tables; the counts are checked by the tests.
#include "match3/board/data_id_maps_data.h"

namespace Core::DataIdMapsData {

// Maps item data ids to types, one row per type. An id may appear once in the whole list, since
// the build adds them all to one table and throws on a repeat; it must also lie in 0 to
// ItemDataId::Max. Ids of a type needn't be consecutive: Jam has 32, 97, 116 and 117. Ids 1 and 78
// are in the random-colour table but have no type here, so at() throws for them. The vector is
// filled during static initialization, so don't trigger the build from another file's static
// initializer, which might run first.
const std::vector<KindIds> kItemDataIds = {
    {ItemType::Color, {2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 95}},
    {ItemType::Four, {10}},
    {ItemType::Line, {8, 9}},
    {ItemType::Bomb, {11}},
    {ItemType::Five, {12}},
    {ItemType::Butterfly, {33}},
    {ItemType::Jam, {32, 97, 116, 117}},
    {ItemType::JamBox, {145, 146, 147}},
    {ItemType::MilkBox, {57, 58, 59, 60, 61, 62, 63, 64, 65, 66}},
    {ItemType::Coin, {19, 20, 45}},
    {ItemType::WindMill, {90, 91, 92, 93}},
    {ItemType::Buttons, {36, 37, 38, 39, 88, 89}},
    {ItemType::Cat, {98}},
    {ItemType::CatBall, {99}},
    {ItemType::Cherry, {18, 96}},
    {ItemType::Nut, {100, 101, 102}},
    {ItemType::Toy, {22}},
    {ItemType::BirdCage, {56}},
    {ItemType::StreetLamp, {54, 55, 114, 115}},
    {ItemType::Nymphaea, {107}},
    {ItemType::PocketWatch, {108, 109}},
    {ItemType::Strawberry, {75, 76, 77, 179, 180, 181}},
    {ItemType::BetterStrawberry, {139, 140, 141, 151, 152, 153}},
    {ItemType::Cropper, {110, 111, 112, 113}},
    {ItemType::Statue, {72, 73, 74}},
    {ItemType::BetterFireflyCan, {138}},
    {ItemType::LargeStatue, {154, 155, 156, 157, 158, 159}},
    {ItemType::ColorBox, {193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 271, 272, 273, 274, 275}},
    {ItemType::Fridge, {182, 183}},
    {ItemType::PicnicBlanket, {225, 226, 227}},
    {ItemType::ColorBottle, {169, 170, 171, 172, 173, 174, 175}},
    {ItemType::Oven, {217, 218, 219}},
    {ItemType::Cookie, {188, 189}},
    {ItemType::Toaster, {190}},
    {ItemType::Magnet, {184}},
    {ItemType::NewBalloon, {162, 163, 164, 165, 166, 167}},
    {ItemType::Snail, {176, 177, 178}},
    {ItemType::Mushroom, {52, 53}},
    {ItemType::Hen, {103}},
    {ItemType::Egg, {104}},
    {ItemType::Poult, {105}},
    {ItemType::Cake, {13, 14, 15, 16, 17}},
    {ItemType::Fish, {106}},
    {ItemType::BonusCoin, {119}},
    {ItemType::CupBoard, {161}},
    {ItemType::ToyBox, {220, 221, 222, 223, 224}},
    {ItemType::CandleGiftBox, {251, 252, 253, 254, 255, 256}},
    {ItemType::CandleBox, {257, 258, 259, 260}},
    {ItemType::Candle, {261}},
    {ItemType::Shell, {229, 230}},
    {ItemType::Dog, {191}},
    {ItemType::DogTreats, {228}},
    {ItemType::DogBall, {192}},
    {ItemType::DistributionBox, {243, 244, 245, 246, 247, 248, 249, 250}},
    {ItemType::Carrot, {262}},
    {ItemType::ShootingBox, {239, 240, 241, 242}},
    {ItemType::Owl, {263}},
    {ItemType::PaintTube, {276, 277, 278, 279, 280, 281}},
    {ItemType::Bookcase, {282, 283, 284, 285}},
    {ItemType::Fireworks, {286, 287}},
    {ItemType::LightBox, {288}},
    {ItemType::RoseConveyor, {294}},
    {ItemType::Furnace, {306}},
    {ItemType::PumpkinBomb, {300, 301, 302, 303}},
    {ItemType::CandyCane, {305}},
    {ItemType::ColorPalette, {307, 308, 309, 310, 311, 312, 313, 314}},
    {ItemType::MachineTool, {316}},
    {ItemType::SeedBox, {318, 319, 320}},
    {ItemType::Haystack, {321, 322, 323, 324, 325}},
    {ItemType::EggBox, {326, 327, 328, 329, 330}},
    {ItemType::WeatherBottle, {331, 332}},
    {ItemType::CanBox, {333, 334, 335, 336, 337, 338, 339}},
    {ItemType::Lamp, {340}},
    {ItemType::ButterflyJar, {341}},
    {ItemType::Pinecone, {342}},
    {ItemType::CandyMaker, {344, 345, 346}},
    {ItemType::OwlBox, {348, 349, 350, 351}},
    {ItemType::CookieJar, {352}},
    {ItemType::PresentBoxHorizontal, {353, 354, 355, 356}},
    {ItemType::PresentBoxVertical, {357, 358, 359, 360}},
    {ItemType::PowerLink, {362, 363, 364}},
    {ItemType::ColorBottleMaker, {365, 366, 367}},
    {ItemType::BombBox, {368, 369, 370, 371, 372, 373}},
    {ItemType::GrassSpreader, {374, 375, 376, 377, 378, 379, 380, 381, 382}},
    {ItemType::ToyMaker, {383, 384, 385}},
    {ItemType::TreeHoleHorizontal, {386, 387, 388}},
    {ItemType::TreeHoleVertical, {389, 390, 391}},
    {ItemType::StoneTotem, {392, 393, 394, 395}},
    {ItemType::WaterBomb, {396, 397, 398, 399, 400, 401, 402}},
    {ItemType::RandEffect, {270}},
};

// A row gives the created type, the kind of test, the type for a ByType test and the ids. These
// ids are numbered apart from item data ids: 33 is a Nut here but a Butterfly above. ByColor and
// ByEffect rows leave the test type as None because those tests work from the id itself, so an id
// added to them must also be handled in isProduceItemByColor or isProduceItemByEffect. Pot appears
// twice on purpose of its ids: 52 creates one and matches it, while 36 to 38 just match. An id may
// be stored once per table.
const std::vector<ProduceRow> kProduceIds = {
    {ItemType::None, ProduceTest::Kind::ByType, ItemType::Pot, {36, 37, 38}},
    {ItemType::Color, ProduceTest::Kind::ByColor, ItemType::None, {2, 3, 4, 5, 6, 7, 17, 18, 19, 20, 21, 22}},
    {ItemType::Four, ProduceTest::Kind::ByEffect, ItemType::None, {10}},
    {ItemType::Line, ProduceTest::Kind::ByEffect, ItemType::None, {8, 9, 13}},
    {ItemType::Bomb, ProduceTest::Kind::ByEffect, ItemType::None, {11}},
    {ItemType::Five, ProduceTest::Kind::ByEffect, ItemType::None, {12}},
    {ItemType::Butterfly, ProduceTest::Kind::ByType, ItemType::Butterfly, {23}},
    {ItemType::JamBox, ProduceTest::Kind::ByType, ItemType::JamBox, {55, 56, 57}},
    {ItemType::Coin, ProduceTest::Kind::ByType, ItemType::Coin, {14, 15, 24}},
    {ItemType::Nut, ProduceTest::Kind::ByType, ItemType::Nut, {31, 32, 33}},
    {ItemType::Toy, ProduceTest::Kind::ByType, ItemType::Toy, {16}},
    {ItemType::PicnicBlanket, ProduceTest::Kind::ByType, ItemType::PicnicBlanket, {73, 74, 75}},
    {ItemType::ColorBottle, ProduceTest::Kind::ByType, ItemType::ColorBottle, {58, 59, 60, 61, 62, 63, 64}},
    {ItemType::Snail, ProduceTest::Kind::ByType, ItemType::Snail, {65, 66, 67}},
    {ItemType::Mushroom, ProduceTest::Kind::ByType, ItemType::Mushroom, {53, 54}},
    {ItemType::Hen, ProduceTest::Kind::ByType, ItemType::Hen, {34}},
    {ItemType::Egg, ProduceTest::Kind::ByType, ItemType::Egg, {35}},
    {ItemType::Poult, ProduceTest::Kind::ByType, ItemType::Poult, {92}},
    {ItemType::BonusCoin, ProduceTest::Kind::ByType, ItemType::BonusCoin, {51}},
    {ItemType::Shell, ProduceTest::Kind::ByType, ItemType::Shell, {77, 78}},
    {ItemType::DogTreats, ProduceTest::Kind::ByType, ItemType::DogTreats, {76}},
    {ItemType::Owl, ProduceTest::Kind::ByType, ItemType::Owl, {85}},
    {ItemType::PaintTube, ProduceTest::Kind::ByType, ItemType::PaintTube, {86, 87, 88, 89, 90, 91}},
    {ItemType::Fireworks, ProduceTest::Kind::ByType, ItemType::Fireworks, {93, 94}},
    {ItemType::PumpkinBomb, ProduceTest::Kind::ByType, ItemType::PumpkinBomb, {95, 96, 97, 98}},
    {ItemType::WeatherBottle, ProduceTest::Kind::ByType, ItemType::WeatherBottle, {99}},
    {ItemType::ButterflyJar, ProduceTest::Kind::ByType, ItemType::ButterflyJar, {100}},
    {ItemType::Pinecone, ProduceTest::Kind::ByType, ItemType::Pinecone, {101}},
    {ItemType::CandyMaker, ProduceTest::Kind::ByType, ItemType::CandyMaker, {103, 104, 105}},
    {ItemType::ToyMaker, ProduceTest::Kind::ByType, ItemType::ToyMaker, {106, 107, 108}},
    {ItemType::Pot, ProduceTest::Kind::ByType, ItemType::Pot, {52}},
    {ItemType::MysteryBag, ProduceTest::Kind::None, ItemType::None, {70, 71, 72}},
    {ItemType::IceBall, ProduceTest::Kind::ByType, ItemType::IceBall, {68, 69}},
};

// Keyed by target id, so a type may serve several targets, as Pot does for 46 and 53. The first
// list holds the types that count, and for a row with a colour the colour test replaces it. The
// other lists are returned to callers and don't affect counting, so they may differ: target 40
// counts Hen, Egg and Poult, its second list adds EggBox, and its third has Poult alone. Target 29
// has counts false and so no counting test. Gaps such as 13 are allowed and behave as unknown
// targets.
const std::vector<TargetRow> kTargets = {
    {1, true, ColorType::Color1, {ItemType::Color}, {ItemType::Color, ItemType::BetterStrawberry}, {ItemType::Color}},  // Color1
    {2, true, ColorType::Color2, {ItemType::Color}, {ItemType::Color}, {ItemType::Color}},  // Color2
    {3, true, ColorType::Color3, {ItemType::Color}, {ItemType::Color}, {ItemType::Color}},  // Color3
    {4, true, ColorType::Color4, {ItemType::Color}, {ItemType::Color}, {ItemType::Color}},  // Color4
    {5, true, ColorType::Color5, {ItemType::Color}, {ItemType::Color, ItemType::Strawberry}, {ItemType::Color}},  // Color5
    {6, true, ColorType::Color6, {ItemType::Color}, {ItemType::Color}, {ItemType::Color}},  // Color6
    {7, true, ColorType::None, {ItemType::Cake}, {ItemType::Cake}, {ItemType::Cake}},  // Cake
    {8, true, ColorType::None, {ItemType::Cherry}, {ItemType::Cherry}, {ItemType::Cherry}},  // Cherry
    {9, true, ColorType::None, {ItemType::Coin}, {ItemType::Coin, ItemType::MachineTool}, {ItemType::Coin}},  // Coin
    {10, true, ColorType::None, {ItemType::HiddenBoardMap}, {ItemType::HiddenBoardMap}, {}},  // CarpetTarget
    {11, true, ColorType::None, {ItemType::Toy}, {ItemType::Toy, ItemType::ToyBox, ItemType::ToyMaker}, {ItemType::Toy}},  // Toy
    {12, true, ColorType::None, {ItemType::MailerMap}, {ItemType::MailerMap}, {}},  // Dig
    {14, true, ColorType::None, {ItemType::Cage}, {ItemType::Cage}, {ItemType::Cage}},  // Cage
    {15, true, ColorType::None, {ItemType::IceBall}, {ItemType::IceBall}, {ItemType::IceBall}},  // IceBall
    {16, true, ColorType::None, {ItemType::JamBox, ItemType::Jam}, {ItemType::Jam, ItemType::JamBox}, {ItemType::Jam}},  // Jam
    {17, true, ColorType::None, {ItemType::PotStand, ItemType::Mushroom}, {ItemType::Mushroom, ItemType::PotStand}, {ItemType::Mushroom, ItemType::PotStand}},  // Mushroom
    {18, true, ColorType::None, {ItemType::StreetLamp}, {ItemType::StreetLamp}, {ItemType::StreetLamp}},  // StreetLamp
    {19, true, ColorType::None, {ItemType::BirdCage}, {ItemType::BirdCage}, {ItemType::BirdCage}},  // BirdCage
    {20, true, ColorType::None, {ItemType::MilkBox}, {ItemType::MilkBox}, {ItemType::MilkBox}},  // MilkBox
    {29, false, ColorType::None, {}, {ItemType::MilkBox}, {}},  // MilkBoxBackground
    {30, true, ColorType::None, {ItemType::Statue}, {ItemType::Statue}, {ItemType::Statue}},  // Statue
    {31, true, ColorType::None, {ItemType::Buttons}, {ItemType::Buttons}, {ItemType::Buttons}},  // Ballon
    {32, true, ColorType::None, {ItemType::ReelMap}, {ItemType::ReelMap}, {}},  // Reel
    {33, true, ColorType::None, {ItemType::WindMill}, {ItemType::WindMill}, {ItemType::WindMill}},  // WindMill
    {34, true, ColorType::None, {ItemType::BetterFireflyCan}, {ItemType::BetterFireflyCan}, {ItemType::BetterFireflyCan}},  // Firefly
    {36, true, ColorType::None, {ItemType::CurtainMap}, {ItemType::CurtainMap}, {}},  // Curtain
    {37, true, ColorType::None, {ItemType::Cat}, {ItemType::Cat}, {ItemType::Cat}},  // Cat
    {38, true, ColorType::None, {ItemType::TileMap}, {ItemType::TileMap}, {}},  // Tile
    {39, true, ColorType::None, {ItemType::Nut}, {ItemType::Nut}, {ItemType::Nut}},  // Nut
    {40, true, ColorType::None, {ItemType::Hen, ItemType::Egg, ItemType::Poult}, {ItemType::Poult, ItemType::Egg, ItemType::Hen, ItemType::EggBox}, {ItemType::Poult}},  // Poult
    {41, true, ColorType::None, {ItemType::Fish}, {ItemType::Fish}, {ItemType::Fish}},  // Fish
    {42, true, ColorType::None, {ItemType::CloudMap}, {ItemType::CloudMap, ItemType::WeatherBottle}, {}},  // Cloud
    {43, true, ColorType::None, {ItemType::Nymphaea}, {ItemType::Nymphaea}, {ItemType::Nymphaea}},  // Nymphaea
    {44, true, ColorType::None, {ItemType::PocketWatch}, {ItemType::PocketWatch}, {ItemType::PocketWatch}},  // PocketWatch
    {45, true, ColorType::None, {ItemType::StreetLamp, ItemType::StreetLampNew}, {ItemType::StreetLampNew}, {ItemType::StreetLampNew}},  // StreetLampNew
    {46, true, ColorType::None, {ItemType::Pot}, {ItemType::Pot}, {}},  // Pot
    {49, true, ColorType::None, {ItemType::BonusCoin}, {ItemType::BonusCoin}, {ItemType::BonusCoin}},  // BonusCoin
    {53, true, ColorType::None, {ItemType::Pot}, {ItemType::Pot}, {ItemType::Pot}},  // BetterPot
    {55, true, ColorType::None, {ItemType::WaterMap}, {ItemType::WaterMap, ItemType::WaterBomb}, {}},  // Water
    {63, true, ColorType::None, {ItemType::LargeStatue}, {ItemType::LargeStatue}, {ItemType::LargeStatue}},  // LargeStatue
    {65, true, ColorType::None, {ItemType::CupBoard}, {ItemType::CupBoard}, {ItemType::CupBoard}},  // CupBoard
    {66, true, ColorType::None, {ItemType::NewBalloon}, {ItemType::NewBalloon}, {ItemType::NewBalloon}},  // NewBalloon
    {67, true, ColorType::None, {ItemType::ColorBottle}, {ItemType::ColorBottle, ItemType::ColorBottleMaker}, {ItemType::ColorBottle}},  // ColorBottle
    {68, true, ColorType::None, {ItemType::Snail}, {ItemType::Snail}, {ItemType::Snail}},  // Snail
    {70, true, ColorType::None, {ItemType::IronChain}, {ItemType::IronChain}, {}},  // IronChain
    {71, true, ColorType::None, {ItemType::IronNetwork}, {ItemType::IronNetwork}, {}},  // IronNetwork
    {72, true, ColorType::None, {ItemType::Fridge}, {ItemType::Fridge}, {ItemType::Fridge}},  // Fridge
    {73, true, ColorType::None, {ItemType::Magnet}, {ItemType::Magnet}, {ItemType::Magnet}},  // Magnet
    {74, true, ColorType::None, {ItemType::Cookie}, {ItemType::Cookie, ItemType::Oven}, {}},  // Cookie
    {75, true, ColorType::None, {ItemType::Toaster}, {ItemType::Toaster}, {ItemType::Toaster}},  // Toaster
    {77, true, ColorType::None, {ItemType::Dog}, {ItemType::DogTreats}, {}},  // Dog
    {78, true, ColorType::None, {ItemType::ColorBox}, {ItemType::ColorBox}, {ItemType::ColorBox}},  // ColorBox
    {79, true, ColorType::None, {ItemType::HardBlanket}, {ItemType::HardBlanket}, {ItemType::HardBlanket}},  // HardBlanket
    {80, true, ColorType::None, {ItemType::PicnicBlanketMap, ItemType::PicnicBlanket}, {ItemType::PicnicBlanket, ItemType::PicnicBlanketMap}, {}},  // PicnicBlanket
    {82, true, ColorType::None, {ItemType::Shell}, {ItemType::Shell}, {ItemType::Shell}},  // Shell
    {83, true, ColorType::None, {ItemType::Candle}, {ItemType::Candle, ItemType::CandleBox, ItemType::CandleGiftBox}, {}},  // Candle
    {84, true, ColorType::None, {ItemType::ShootingBox}, {ItemType::ShootingBox}, {}},  // ShootingBox
    {85, true, ColorType::None, {ItemType::DistributionBox}, {ItemType::DistributionBox}, {}},  // Distributionbox
    {86, true, ColorType::None, {ItemType::Field}, {ItemType::Field}, {}},  // Field
    {87, true, ColorType::None, {ItemType::Owl}, {ItemType::Owl, ItemType::OwlBox}, {}},  // Owl
    {88, true, ColorType::None, {ItemType::MysteryBag}, {ItemType::MysteryBag}, {ItemType::MysteryBag}},  // MysteryBag
    {89, true, ColorType::None, {ItemType::PaintTube}, {ItemType::PaintTube}, {ItemType::PaintTube}},  // PaintTube
    {90, true, ColorType::None, {ItemType::Bookcase}, {ItemType::Bookcase}, {ItemType::Bookcase}},  // Bookcase
    {91, true, ColorType::None, {ItemType::Fireworks}, {ItemType::Fireworks}, {ItemType::Fireworks}},  // Fireworks
    {92, true, ColorType::None, {ItemType::LightBox}, {ItemType::LightBox}, {ItemType::LightBox}},  // LightBox
    {93, true, ColorType::None, {ItemType::RoseConveyor}, {ItemType::RoseConveyor}, {ItemType::RoseConveyor}},  // RoseConveyor
    {94, true, ColorType::None, {ItemType::GrassMap}, {ItemType::GrassMap, ItemType::Haystack, ItemType::SeedBox, ItemType::GrassSpreader}, {}},  // GrassMap
    {95, true, ColorType::None, {ItemType::PumpkinBomb}, {ItemType::PumpkinBomb}, {ItemType::PumpkinBomb}},  // PumpkinBomb
    {96, true, ColorType::None, {ItemType::CandyCane}, {ItemType::CandyCane}, {ItemType::CandyCane}},  // CandyCane
    {97, true, ColorType::None, {ItemType::Furnace}, {ItemType::Furnace}, {ItemType::Furnace}},  // Furnace
    {98, true, ColorType::None, {ItemType::Coin}, {}, {ItemType::Coin}},  // MachineTool
    {99, true, ColorType::None, {ItemType::ColorPalette}, {ItemType::ColorPalette}, {ItemType::ColorPalette}},  // ColorPalette
    {100, true, ColorType::None, {ItemType::WeatherBottle}, {ItemType::WeatherBottle}, {}},  // WeatherBottle
    {101, true, ColorType::None, {ItemType::CanBox}, {ItemType::CanBox}, {ItemType::CanBox}},  // CanBox
    {102, true, ColorType::None, {ItemType::Mat}, {ItemType::Mat}, {ItemType::Mat}},  // Mat
    {103, true, ColorType::None, {ItemType::Lamp}, {ItemType::Lamp}, {}},  // Lamp
    {104, true, ColorType::None, {ItemType::GlassCoverMap}, {ItemType::GlassCoverMap}, {}},  // GlassCover
    {105, true, ColorType::None, {ItemType::ButterflyJar}, {ItemType::ButterflyJar}, {}},  // ButterflyJar
    {106, true, ColorType::None, {ItemType::Pinecone}, {ItemType::Pinecone}, {}},  // Pinecone
    {107, true, ColorType::None, {ItemType::Candy}, {ItemType::Candy, ItemType::CandyMaker}, {}},  // Candy
    {108, true, ColorType::None, {ItemType::CookieJar}, {ItemType::CookieJar}, {ItemType::CookieJar}},  // CookieJar
    {109, true, ColorType::None, {ItemType::PresentBoxHorizontal, ItemType::PresentBoxVertical}, {ItemType::PresentBoxHorizontal, ItemType::PresentBoxVertical}, {ItemType::PresentBoxHorizontal, ItemType::PresentBoxVertical}},  // PresentBox
    {110, true, ColorType::None, {ItemType::RainbowTube, ItemType::RainbowTubePipe}, {ItemType::RainbowTube, ItemType::RainbowTubePipe}, {ItemType::RainbowTube, ItemType::RainbowTubePipe}},  // RainbowTube
    {112, true, ColorType::None, {ItemType::PowerLink}, {ItemType::PowerLink}, {ItemType::PowerLink}},  // PowerLink
    {113, true, ColorType::None, {ItemType::TreeHoleHorizontal, ItemType::TreeHoleVertical}, {ItemType::TreeHoleHorizontal, ItemType::TreeHoleVertical}, {ItemType::TreeHoleHorizontal, ItemType::TreeHoleVertical}},  // TreeHole
    {114, true, ColorType::None, {ItemType::BombBox}, {ItemType::BombBox}, {ItemType::BombBox}},  // BombBox
    {115, true, ColorType::None, {ItemType::StoneTotem}, {ItemType::StoneTotem}, {ItemType::StoneTotem}},  // StoneTotem
};

// A type may appear once, since the build throws on a second row, but a view id may repeat:
// Strawberry and BetterStrawberry both use 191. The mapping therefore can't be reversed to find a
// type from a view. Types may be left out; Fridge and Magnet have item ids but no row here, so
// HasViewId is false for them and ItemTypeViewId throws. The order of rows has no effect. Adding a
// row also raises the count that ItemTypeViewIdCount reports.
const std::vector<std::pair<ItemType, int32_t>> kViewIds = {
    {ItemType::None, 0},
    {ItemType::Color, 1},  // Color
    {ItemType::Line, 583},  // Line
    {ItemType::Bomb, 2},  // Bomb
    {ItemType::Four, 3},  // Four
    {ItemType::Five, 4},  // Five
    {ItemType::Cake, 7},  // Cake
    {ItemType::Jelly, 8},  // Jelly
    {ItemType::Cherry, 9},  // Cherry
    {ItemType::Coin, 38},  // Coin
    {ItemType::Toy, 41},  // Toy
    {ItemType::Cage, 46},  // Cage
    {ItemType::IceBall, 48},  // IceBall
    {ItemType::Jam, 49},  // Jam
    {ItemType::Butterfly, 50},  // Butterfly
    {ItemType::Buttons, 627},  // BombWall
    {ItemType::Mushroom, 182},  // Mushroom
    {ItemType::StreetLamp, 183},  // StreetLamp
    {ItemType::BirdCage, 184},  // BirdCage
    {ItemType::MilkBox, 185},  // MilkBox
    {ItemType::LightBox, 670},  // LightBox
    {ItemType::Statue, 189},  // Statue
    {ItemType::Strawberry, 191},  // Strawberry
    {ItemType::WindMill, 196},  // WindMill
    {ItemType::Cat, 201},  // Cat
    {ItemType::CatBall, 202},  // CatBall
    {ItemType::Nut, 205},  // Nut
    {ItemType::Hen, 206},  // ChickenHen
    {ItemType::Egg, 207},  // ChickenEgg
    {ItemType::Poult, 208},  // ChickenPoult
    {ItemType::Fish, 210},  // Fish
    {ItemType::Nymphaea, 376},  // WaterNympahaeaItem
    {ItemType::PocketWatch, 378},  // PocketWatchItem
    {ItemType::Cropper, 382},  // CropperItemB
    {ItemType::StreetLampNew, 214},  // StreetLampNew
    {ItemType::BonusCoin, 218},  // BonusCoin
    {ItemType::Pot, 164},  // Pot
    {ItemType::BetterFireflyCan, 197},  // FireflyCan
    {ItemType::BetterStrawberry, 191},  // Strawberry
    {ItemType::JamBox, 221},  // JamBox
    {ItemType::LargeStatue, 219},  // LargeStatue
    {ItemType::NewBalloon, 227},  // NewBalloon
    {ItemType::ColorBottle, 228},  // ColorBottle
    {ItemType::Oven, 260},  // Oven
    {ItemType::Cookie, 261},  // Cookie
    {ItemType::Snail, 226},  // Snail
    {ItemType::ColorBox, 230},  // ColorBox
    {ItemType::PicnicBlanket, 233},  // PicnicBlanket
    {ItemType::ToyBox, 262},  // ToyBox
    {ItemType::Dog, 281},  // Dog
    {ItemType::DogBall, 283},  // DogBall
    {ItemType::DogTreats, 284},  // DogTreats
    {ItemType::CandleGiftBox, 286},  // CandleGiftBox
    {ItemType::CandleBox, 287},  // CandleBox
    {ItemType::Candle, 288},  // Candle
    {ItemType::Shell, 289},  // Shell
    {ItemType::PaintTube, 628},  // PaintTube
    {ItemType::DistributionBox, 290},  // Distributionbox
    {ItemType::MysteryBag, 556},  // MysteryBag
    {ItemType::Owl, 292},  // Owl
    {ItemType::Bookcase, 659},  // Bookcase
    {ItemType::IceCrusher, 667},  // IceCrusher
    {ItemType::Icicle, 668},  // Icicle
    {ItemType::Fireworks, 663},  // Fireworks
    {ItemType::FireworkRocket, 664},  // FireworkRocket
    {ItemType::RoseConveyor, 681},  // RoseConveyor
    {ItemType::FurnaceRocket, 688},  // FurnaceRocket
    {ItemType::Furnace, 687},  // Furnace
    {ItemType::PumpkinBomb, 696},  // PumpkinBomb
    {ItemType::CandyCane, 701},  // CandyCane
    {ItemType::MachineTool, 721},  // MachineTool
    {ItemType::SeedBox, 734},  // SeedBox
    {ItemType::Haystack, 729},  // Haystack
    {ItemType::EggBox, 737},  // EggBox
    {ItemType::CanBox, 743},  // CanBox
    {ItemType::WeatherBottle, 740},  // WeatherBottle
    {ItemType::Mat, 747},  // Mat
    {ItemType::ButterflyJar, 760},  // ButterflyJar
    {ItemType::Pinecone, 763},  // Pinecone
    {ItemType::CookieJar, 776},  // CookieJar
    {ItemType::PresentBoxHorizontal, 782},  // PresentBoxHorizontal
    {ItemType::PresentBoxVertical, 783},  // PresentBoxVertical
    {ItemType::PowerLink, 802},  // PowerLink
};

}  // namespace Core::DataIdMapsData
