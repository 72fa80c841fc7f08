# The names Zova10 exports, in ordinal order (ordinal N is the Nth name):
# what the checks of the built library (scripts/exports.cmake and
# windows/dll_exports.cmake) expect it to offer.
set(ZOVA_EXPORTED_NAMES
  HZOVAFromHBITMAP ZOVA_Draw ZOVA_DrawFrame ZOVA_DrawStretch ZOVA_DrawTransparent ZOVA_FreePicture
  ZOVA_GetBitmap ZOVA_GetFrameCount ZOVA_GetFrameDelayTime ZOVA_GetPictureFileType ZOVA_GetPictureSize
  ZOVA_LoadPictureFile ZOVA_LoadPictureResource ZOVA_RefreshPicture ZOVA_SaveJpegFile ZOVA_SavePicture
  ZOVA_LoadPictureMemory ZOVA_LoadPictureFileEx ZOVA_GetLoopCount ZOVA_GetTransparentColour
  ZOVA_SaveBitmapFile ZOVA_DrawFrameTransparent ZOVA_DrawFrameStretch ZOVA_HasAlpha ZOVA_DrawAlpha
  ZOVA_CopyPixels ZOVA_SavePngFile ZOVA_GetVersion)
