/*
 * Turns item types into their names and lists the named ones, both from a single macro list. The
 * list takes another macro as its argument and applies it to each entry, once to produce switch
 * cases and once to produce vector elements. A kind added to the list therefore reaches both
 * functions, and each entry has to be an enumerator of ItemType or the file does not compile.
 */
#include "match3/core/item_type.h"

#include <algorithm>

namespace Core {

// Every kind with a name, named as its enumerator.
#define TESSILY_NAMED_ITEM_TYPES(X) \
    X(None) X(NormalMap) X(WaterMap) X(MailerMap) X(TileMap) \
    X(PicnicBlanketMap) X(GrassMap) X(Field) X(MagnetMap) X(DogLine) \
    X(ConveyorMap) X(CatLineMap) X(ProduceMap) X(NewBalloonMap) X(EnterShaftMap) \
    X(ExitShaftMap) X(FallCollectMap) X(EnterPortalMap) X(ExitPortalMap) X(Color) \
    X(Four) X(Line) X(Bomb) X(Five) X(Butterfly) \
    X(Jam) X(JamBox) X(MilkBox) X(Coin) X(WindMill) \
    X(Buttons) X(Cat) X(CatBall) X(Cherry) X(Nut) \
    X(Toy) X(BirdCage) X(StreetLamp) X(StreetLampNew) X(Nymphaea) \
    X(PocketWatch) X(Strawberry) X(BetterStrawberry) X(Cropper) X(Statue) \
    X(BetterFireflyCan) X(LargeStatue) X(ColorBox) X(Fridge) X(PicnicBlanket) \
    X(ColorBottle) X(Oven) X(Cookie) X(Toaster) X(Magnet) \
    X(NewBalloon) X(Snail) X(Mushroom) X(Hen) X(Egg) \
    X(Poult) X(Cake) X(Fish) X(FishTank) X(BonusCoin) \
    X(CupBoard) X(ToyBox) X(HardBlanket) X(CandleGiftBox) X(CandleBox) \
    X(Candle) X(Shell) X(Dog) X(DogTreats) X(DogBall) \
    X(DistributionBox) X(Carrot) X(ShootingBox) X(Owl) X(PaintTube) \
    X(Bookcase) X(Fireworks) X(FireworkRocket) X(LightBox) X(IceCrusher) \
    X(Icicle) X(RoseConveyor) X(Furnace) X(FurnaceRocket) X(PumpkinBomb) \
    X(CandyCane) X(ColorPalette) X(MachineTool) X(MachineToolPiping) X(SeedBox) \
    X(Haystack) X(EggBox) X(WeatherBottle) X(CanBox) X(Lamp) \
    X(ButterflyJar) X(Pinecone) X(CandyMaker) X(Candy) X(OwlBox) \
    X(CookieJar) X(PresentBoxHorizontal) X(PresentBoxVertical) X(RainbowTube) X(RainbowTubePipe) \
    X(PotStand) X(PowerLink) X(ColorBottleMaker) X(BombBox) X(GrassSpreader) \
    X(ToyMaker) X(TreeHoleHorizontal) X(TreeHoleVertical) X(StoneTotem) X(WaterBomb) \
    X(Pot) X(MysteryBag) X(Jelly) X(IceBall) X(Cage) \
    X(IronChain) X(ReelMap) X(CurtainMap) X(CloudMap) X(IronNetwork) \
    X(HiddenBoardMap) X(Mat) X(GlassCoverMap) X(RopeWallBorder) X(WallBorder) \
    X(WallLinkBorder) X(RopeWallLinkBorder) X(RoseBack) X(RoseQuad) X(RandEffect)

const char* ItemTypeName(ItemType t) {
    switch (t) {
// Stringizes the enumerator, so the entry Bomb becomes a case for ItemType::Bomb that returns
// "Bomb". The result is a string literal, which callers may keep without copying.
#define TESSILY_ITEM_TYPE_CASE(name) \
    case ItemType::name:             \
        return #name;
        TESSILY_NAMED_ITEM_TYPES(TESSILY_ITEM_TYPE_CASE)
#undef TESSILY_ITEM_TYPE_CASE
    }
    // Reached by a value that has no entry in the list; callers have to allow for null.
    return nullptr;
}

// Built on the first call and shared afterwards, so the returned reference stays valid until the
// program's static objects are destroyed.
const std::vector<ItemType>& NamedItemTypes() {
    // From the list, not by asking every value below 100000 for its name.
    static const std::vector<ItemType> types = [] {
#define TESSILY_ITEM_TYPE_VALUE(name) ItemType::name,
        std::vector<ItemType> out{TESSILY_NAMED_ITEM_TYPES(TESSILY_ITEM_TYPE_VALUE)};
#undef TESSILY_ITEM_TYPE_VALUE
        // Keeps values from 1 to 99999 only. An entry outside that range still has a name through
        // ItemTypeName but is missing here.
        std::erase_if(out, [](ItemType t) { return ToInt(t) < 1 || ToInt(t) >= 100000; });
        // The macro list is not relied on for order; callers get ascending enum values.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return types;
}

#undef TESSILY_NAMED_ITEM_TYPES

}  // namespace Core
