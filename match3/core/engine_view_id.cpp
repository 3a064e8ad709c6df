/*
 * Translates a numeric EngineViewId into the text of its enumerator name through a single switch,
 * with a null pointer for numbers that match no case.
 */
#include "match3/core/engine_view_id.h"

namespace Core {

// Takes the raw number, so a caller can pass a value it has not checked against the enum. The
// returned text is a string literal: it lives as long as the program, needs no freeing and may be
// kept by pointer. Two calls with the same value give equal text, but compare it by content, not
// by address.
const char* EngineViewIdName(int32_t value) {
    // There is no default label, so compilers that check enum switches (-Wswitch in GCC and Clang)
    // can point out an enumerator that has no case here. Adding a default would silence that. Two
    // enumerators sharing one value could not both have a case, as duplicate case values do not
    // compile.
    switch (static_cast<EngineViewId>(value)) {
        // None is a named value like the others and gives the text "None", so a null result means
        // an unmatched number and not None.
        case EngineViewId::None: return "None";
        case EngineViewId::Color: return "Color";
        case EngineViewId::Bomb: return "Bomb";
        case EngineViewId::Four: return "Four";
        case EngineViewId::Five: return "Five";
        case EngineViewId::Cake: return "Cake";
        case EngineViewId::Jelly: return "Jelly";
        case EngineViewId::Cherry: return "Cherry";
        case EngineViewId::Coin: return "Coin";
        case EngineViewId::Toy: return "Toy";
        case EngineViewId::Cage: return "Cage";
        case EngineViewId::IceBall: return "IceBall";
        case EngineViewId::Jam: return "Jam";
        case EngineViewId::Butterfly: return "Butterfly";
        // Prefixes and underscores are kept: each text repeats its enumerator letter for letter.
        // Renaming an enumerator does not change its string, so both have to be edited together.
        case EngineViewId::Effect_Jam_Cover: return "Effect_Jam_Cover";
        case EngineViewId::Pot: return "Pot";
        case EngineViewId::Mushroom: return "Mushroom";
        case EngineViewId::StreetLamp: return "StreetLamp";
        case EngineViewId::BirdCage: return "BirdCage";
        case EngineViewId::MilkBox: return "MilkBox";
        case EngineViewId::Statue: return "Statue";
        case EngineViewId::Strawberry: return "Strawberry";
        case EngineViewId::WindMill: return "WindMill";
        case EngineViewId::FireflyCan: return "FireflyCan";
        case EngineViewId::Cat: return "Cat";
        case EngineViewId::CatBall: return "CatBall";
        case EngineViewId::Nut: return "Nut";
        case EngineViewId::ChickenHen: return "ChickenHen";
        case EngineViewId::ChickenEgg: return "ChickenEgg";
        case EngineViewId::ChickenPoult: return "ChickenPoult";
        case EngineViewId::Fish: return "Fish";
        case EngineViewId::StreetLampNew: return "StreetLampNew";
        case EngineViewId::BonusCoin: return "BonusCoin";
        case EngineViewId::LargeStatue: return "LargeStatue";
        case EngineViewId::JamBox: return "JamBox";
        case EngineViewId::Snail: return "Snail";
        case EngineViewId::NewBalloon: return "NewBalloon";
        case EngineViewId::ColorBottle: return "ColorBottle";
        case EngineViewId::ColorBox: return "ColorBox";
        case EngineViewId::PicnicBlanket: return "PicnicBlanket";
        case EngineViewId::SwapTip: return "SwapTip";
        case EngineViewId::Oven: return "Oven";
        case EngineViewId::Cookie: return "Cookie";
        case EngineViewId::ToyBox: return "ToyBox";
        case EngineViewId::Dog: return "Dog";
        case EngineViewId::DogBall: return "DogBall";
        case EngineViewId::DogTreats: return "DogTreats";
        case EngineViewId::CandleGiftBox: return "CandleGiftBox";
        case EngineViewId::CandleBox: return "CandleBox";
        case EngineViewId::Candle: return "Candle";
        case EngineViewId::Shell: return "Shell";
        case EngineViewId::Distributionbox: return "Distributionbox";
        case EngineViewId::Owl: return "Owl";
        case EngineViewId::WaterNympahaeaItem: return "WaterNympahaeaItem";
        case EngineViewId::PocketWatchItem: return "PocketWatchItem";
        case EngineViewId::CropperItemB: return "CropperItemB";
        case EngineViewId::Effect_ActivityPaperAirplane1: return "Effect_ActivityPaperAirplane1";
        case EngineViewId::MysteryBag: return "MysteryBag";
        // The order of the cases has no effect on the result, since the switch matches by value; a
        // new case can go anywhere in the list.
        case EngineViewId::Line: return "Line";
        case EngineViewId::BombWall: return "BombWall";
        case EngineViewId::PaintTube: return "PaintTube";
        case EngineViewId::Bookcase: return "Bookcase";
        case EngineViewId::Fireworks: return "Fireworks";
        case EngineViewId::FireworkRocket: return "FireworkRocket";
        case EngineViewId::IceCrusher: return "IceCrusher";
        case EngineViewId::Icicle: return "Icicle";
        case EngineViewId::LightBox: return "LightBox";
        case EngineViewId::RoseConveyor: return "RoseConveyor";
        case EngineViewId::Furnace: return "Furnace";
        case EngineViewId::FurnaceRocket: return "FurnaceRocket";
        case EngineViewId::PumpkinBomb: return "PumpkinBomb";
        case EngineViewId::CandyCane: return "CandyCane";
        case EngineViewId::MachineTool: return "MachineTool";
        case EngineViewId::Haystack: return "Haystack";
        case EngineViewId::SeedBox: return "SeedBox";
        case EngineViewId::EggBox: return "EggBox";
        case EngineViewId::WeatherBottle: return "WeatherBottle";
        case EngineViewId::CanBox: return "CanBox";
        case EngineViewId::Mat: return "Mat";
        case EngineViewId::ButterflyJar: return "ButterflyJar";
        case EngineViewId::Pinecone: return "Pinecone";
        case EngineViewId::CookieJar: return "CookieJar";
        case EngineViewId::PresentBoxHorizontal: return "PresentBoxHorizontal";
        case EngineViewId::PresentBoxVertical: return "PresentBoxVertical";
        case EngineViewId::PowerLink: return "PowerLink";
    }
    // Reached only when no case matched, as every case returns. Check for null before building a
    // std::string from the result or printing it with %s, since both need a real string.
    return nullptr;
}

}  // namespace Core
