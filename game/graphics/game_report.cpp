// The game player's additions to the report log: display and DirectX lines, driver probes.
#include "game/graphics/game_report.h"

#include <d3d9.h>
#include <dxdiag.h>
#include <ole2.h>
// After every other system header: the GUIDs below are defined in this file.
#include <initguid.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "foundation/fatal.h"
#include "foundation/report_log.h"
#include "game/graphics/dd_pixel.h"
#include "game/graphics/dd_types.h"

// The diagnostics provider's class and interfaces (declared in dxdiag.h, defined here once).
DEFINE_GUID(CLSID_DxDiagProvider_ML, 0xA65B8071, 0x3BFE, 0x4213, 0x9A, 0x5B, 0x49, 0x1D, 0xA4,
            0x46, 0x1C, 0xA7);
DEFINE_GUID(IID_IDxDiagProvider_ML, 0x9C6B4CB0, 0x23F8, 0x49CC, 0xA3, 0xED, 0x45, 0xA5, 0x50,
            0x00, 0xA6, 0xD2);

namespace {

// Windows 6.0 or later.
bool RunningVista() {
  OSVERSIONINFOA v;
  std::memset(&v, 0, sizeof v);
  // GetVersionExA fails unless the record's size is filled in. A failure counts as an older
  // Windows.
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(&v)) return false;
  return v.dwMajorVersion >= 6;
}

// A text property of a diagnostics container, in the ANSI code page, at most 99 characters.
bool ReadTextProp(IDxDiagContainer* c, const wchar_t* name, std::string* out) {
  VARIANT var;
  VariantInit(&var);
  bool ok = false;
  // The type is checked before bstrVal is read, because a VARIANT is a union and other types keep
  // something else there.
  if (SUCCEEDED(c->GetProp(name, &var)) && var.vt == VT_BSTR && var.bstrVal) {
    char buf[100] = {};
    WideCharToMultiByte(CP_ACP, 0, var.bstrVal, -1, buf, sizeof buf - 1, nullptr, nullptr);
    buf[sizeof buf - 1] = '\0';
    *out = buf;
    ok = true;
  }
  // Frees the string held by the VARIANT, so the text has to be copied out before this.
  VariantClear(&var);
  return ok;
}

// The diagnostics provider's root container; null when it cannot be made.
IDxDiagContainer* OpenDxDiag(IDxDiagProvider** lplpProvider) {
  *lplpProvider = nullptr;
  // COM must already be initialised on this thread; both callers do so first. On success the
  // caller owns the provider and the root and must release them before CoUninitialize.
  if (FAILED(CoCreateInstance(CLSID_DxDiagProvider_ML, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IDxDiagProvider_ML, reinterpret_cast<void**>(lplpProvider)))) {
    return nullptr;
  }
  DXDIAG_INIT_PARAMS params;
  std::memset(&params, 0, sizeof params);
  params.dwSize = 16;
  params.dwDxDiagHeaderVersion = 111;
  params.bAllowWHQLChecks = FALSE;
  params.pReserved = nullptr;
  IDxDiagContainer* root = nullptr;
  if (FAILED((*lplpProvider)->Initialize(&params)) ||
      FAILED((*lplpProvider)->GetRootContainer(&root))) {
    // Also nulls the caller's pointer, so callers can pass it to SafeRelease whether or not this
    // function succeeded.
    SafeRelease(*lplpProvider);
    return nullptr;
  }
  return root;
}

// The attribute makes the compiler check arguments against the format. Line adds the newline
// itself, so formats are passed without one.
void Line(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(FILE* f, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vfprintf(f, format, ap);
  va_end(ap);
  std::fputs("\n", f);
}

}  // namespace

// Logs the text, cut at 1023 bytes, and marks the program as failed. The window is asked to close
// by a posted message, so this returns before the close is handled and the caller must be able to
// go on. With a null window just the text and the flag remain.
void TraceLogFatal(HWND hWnd, const char* lpFormat, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, lpFormat);
  std::vsnprintf(buf, sizeof buf, lpFormat, ap);
  va_end(ap);
  TraceText(buf);
  // Set before the message is posted, so the flag is already up when WM_CLOSE is handled.
  g_bFatal = 1;
  if (hWnd) PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

// Results are compared by exact code, not with SUCCEEDED. D3DOK_NOAUTOGEN, a success code
// CheckDeviceFormat can give for automatic mipmaps, therefore gets the last mark.
const char* DeviceFormatMark(HRESULT hr) {
  if (hr == D3D_OK) return "○ ";
  if (hr == D3DERR_NOTAVAILABLE) return "× ";
  if (hr == D3DERR_INVALIDCALL) return "？ ";
  return "－ ";
}

// Appends to a file that the caller opened and will close. The DirectX version comes from the
// diagnostics provider and the rest from Direct3D, so when the provider cannot be opened just the
// version line is missing.
int DxDiagReport(FILE* lpFile, int bWithFormats) {
  if (!lpDTCon || !g_DD.lpD3D || !lpFile) return 0;
  HRESULT co = CoInitialize(nullptr);
  // An already initialised thread gives S_FALSE, which passes and still needs the CoUninitialize
  // at the end. A thread set up with another threading model fails here, and nothing is written.
  if (FAILED(co)) return 0;
  IDxDiagProvider* provider = nullptr;
  IDxDiagContainer* root = OpenDxDiag(&provider);
  if (root) {
    IDxDiagContainer* sys = nullptr;
    if (SUCCEEDED(root->GetChildContainer(L"DxDiag_SystemInfo", &sys))) {
      std::string version;
      if (ReadTextProp(sys, L"szDirectXVersionLongEnglish", &version) && !version.empty()) {
        Line(lpFile, "%s", version.c_str());
      }
      SafeRelease(sys);
    }
  }
  if (g_DD.lpDevice) {
    // Bytes to whole megabytes: 536870912 >> 20 is 512. The shift comes before the cast, so large
    // unsigned values do not turn negative.
    Line(lpFile, "TextureMem : %dMB", (int)(g_DD.lpDevice->GetAvailableTextureMem() >> 20));
  }
  static const struct { const char* label; DWORD usage; } kUsages[] = {
      {"AU", D3DUSAGE_AUTOGENMIPMAP}, {"DE", D3DUSAGE_DEPTHSTENCIL}, {"DM", D3DUSAGE_DMAP},
      {"DO", D3DUSAGE_DONOTCLIP},     {"DY", D3DUSAGE_DYNAMIC},      {"NP", D3DUSAGE_NPATCHES},
      {"PO", D3DUSAGE_POINTS},        {"RT", D3DUSAGE_RENDERTARGET}, {"RE", D3DUSAGE_RTPATCHES},
      {"SO", D3DUSAGE_SOFTWAREPROCESSING}, {"WR", D3DUSAGE_WRITEONLY},
  };
  const UINT adapters = g_DD.lpD3D->GetAdapterCount();
  for (UINT i = 0; i < adapters; ++i) {
    Line(lpFile, "---デバイス%d", (int)i);
    D3DADAPTER_IDENTIFIER9 id;
    std::memset(&id, 0, sizeof id);
    if (SUCCEEDED(g_DD.lpD3D->GetAdapterIdentifier(i, 0, &id))) {
      Line(lpFile, "Description : %s", id.Description);
      // LowPart packs the last two numbers of the driver version, 16 bits each: a version ending
      // in 15.1000 prints as 15 * 65536 + 1000 = 984040.
      Line(lpFile, "Driver : %s %d", id.Driver, (int)id.DriverVersion.LowPart);
    }
    D3DCAPS9 caps;
    std::memset(&caps, 0, sizeof caps);
    if (SUCCEEDED(g_DD.lpD3D->GetDeviceCaps(i, lpDTCon->nDeviceType, &caps))) {
      Line(lpFile, "TextureMaxSize : (%d,%d)", (int)caps.MaxTextureWidth,
           (int)caps.MaxTextureHeight);
      Line(lpFile, "TextureMaxBlend : (%d,%d)", (int)caps.MaxTextureBlendStages,
           (int)caps.MaxSimultaneousTextures);
      if (caps.Caps3 & 0x20) Line(lpFile, "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD");
      if (caps.TextureCaps & 0x2) Line(lpFile, "D3DPTEXTURECAPS_POW2");
      if (caps.TextureCaps & 0x20) Line(lpFile, "D3DPTEXTURECAPS_SQUAREONLY");
      if (caps.Caps2 & 0x20000000) Line(lpFile, "D3DCAPS2_DYNAMICTEXTURES");
    }
    if (bWithFormats) {
      D3DDISPLAYMODE mode;
      std::memset(&mode, 0, sizeof mode);
      if (SUCCEEDED(g_DD.lpD3D->GetAdapterDisplayMode(lpDTCon->nAdapter, &mode))) {
        for (const auto& u : kUsages) {
          HRESULT su = g_DD.lpD3D->CheckDeviceFormat(lpDTCon->nAdapter, lpDTCon->nDeviceType,
                                                     mode.Format, u.usage, D3DRTYPE_SURFACE,
                                                     mode.Format);
          HRESULT te = g_DD.lpD3D->CheckDeviceFormat(lpDTCon->nAdapter, lpDTCon->nDeviceType,
                                                     mode.Format, u.usage, D3DRTYPE_TEXTURE,
                                                     mode.Format);
          // A render target usable as a surface but not as a texture gives "RT-SU○ RT-TE× "; the
          // marks bring their own trailing blank.
          Line(lpFile, "%s-SU%s%s-TE%s", u.label, DeviceFormatMark(su), u.label,
               DeviceFormatMark(te));
        }
      }
    }
  }
  // The COM objects must be gone before CoUninitialize, which may unload the library that
  // implements them.
  SafeRelease(root);
  SafeRelease(provider);
  CoUninitialize();
  return 1;
}

// Adds the display lines to the existing report log. The result is 1 once the log was opened, even
// if some queries or the whole DirectX part gave nothing.
int DisplayReport(int bWithFormats) {
  const char* path = ReportLogPath();
  if (!path || !*path) return 0;
  // This mode opens an existing file without emptying it and does not create one, so a log that
  // was never started gives 0. The position starts at the beginning, hence the seek to the end.
  FILE* f = std::fopen(path, "rt+");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  Line(f, "%s", g_DD.nWindowMode == 1 ? "Mode : Window" : "Mode : Fullscreen");
  Line(f, "Bpp : %d", g_DD.nBpp);
  if (g_DD.lpDirectDraw) {
    DDSCAPS2 caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    if (SUCCEEDED(g_DD.lpDirectDraw->GetAvailableVidMem(&caps, &total, &free))) {
      // Divided as a floating-point number to keep the fraction: 134217728 bytes print as
      // 128.000MB.
      Line(f, "VRAM Total : %.3fMB", total / 1048576.0);
      Line(f, "VRAM Free : %.3fMB", free / 1048576.0);
    }
    DWORD rate = 0;
    if (SUCCEEDED(g_DD.lpDirectDraw->GetMonitorFrequency(&rate))) {
      Line(f, "RR : %u", (unsigned)rate);
    }
  }
  if (lpDTCon) DxDiagReport(f, bWithFormats);
  std::fclose(f);
  return 1;
}

// Both results are 0 without DirectDraw or when the query fails. Megabytes are rounded down, so
// 8000000 bytes give 7. Neither pointer may be null.
void DDGetVidMem(int* lpFreeMB, int* lpTotalMB) {
  *lpFreeMB = *lpTotalMB = 0;
  if (!g_DD.lpDirectDraw) return;
  DDSCAPS2 caps;
  std::memset(&caps, 0, sizeof caps);
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  DWORD total = 0, free = 0;
  if (SUCCEEDED(g_DD.lpDirectDraw->GetAvailableVidMem(&caps, &total, &free))) {
    *lpFreeMB = static_cast<int>(free >> 20);
    *lpTotalMB = static_cast<int>(total >> 20);
  }
}

int GetDriverDdiVersion() {
  // Answered without opening the diagnostics provider, so the lookup below runs just on older
  // systems.
  if (RunningVista()) return 9;
  // Returned unchanged when COM, the provider, a container or the property is unavailable, so
  // callers must expect it beside parsed versions.
  int result = 99999;
  HRESULT co = CoInitialize(nullptr);
  if (FAILED(co)) return result;
  IDxDiagProvider* provider = nullptr;
  IDxDiagContainer* root = OpenDxDiag(&provider);
  IDxDiagContainer* devices = nullptr;
  IDxDiagContainer* first = nullptr;
  if (root && SUCCEEDED(root->GetChildContainer(L"DxDiag_DisplayDevices", &devices))) {
    WCHAR name[256];
    // Index 0 asks for the first display device alone; its name is then used to open its
    // container.
    if (SUCCEEDED(devices->EnumChildContainerNames(0, name, 256)) &&
        SUCCEEDED(devices->GetChildContainer(name, &first))) {
      std::string text;
      if (ReadTextProp(first, L"szDDIVersionEnglish", &text)) {
        result = ParseDdiVersion(text.c_str());
      }
    }
  }
  // Each pointer starts as null, so this releases whatever was opened however far the lookup got,
  // children before their parents and all before CoUninitialize.
  SafeRelease(first);
  SafeRelease(devices);
  SafeRelease(root);
  SafeRelease(provider);
  CoUninitialize();
  return result;
}
