// unread_facts: what product code writes and reads, for tools/check_unread.py (which documents
// the rules). It parses C++ files with clang and prints one fact a line:
//
//   D <key> <path:line> <name> <1: definition, 0: declaration>   a data member or variable
//   R <key>      read by name
//   W <key>      written by name (assigned, initialised, changed by a call)
//   C <key>      written with its whole object (made, copied into, filled through a pointer)
//   L <path:line> <name> <what>   a local variable's value that is written and never read
//
// Members and variables (static storage) count across files, so their facts are merged by the
// script; locals are settled here, one function at a time. Only code in the product's folders
// is analysed, and only the product's members and variables are named.
//
//   unread_facts --root DIR --product DIR,... [--exclude DIR,...] [--pch PCH]
//                FILE... -- COMPILER ARGUMENTS
//   unread_facts --root DIR --product DIR,... [--exclude DIR,...] --emit-pch PCH
//                HEADER -- COMPILER ARGUMENTS
//
// --emit-pch makes a precompiled header of HEADER (reporting the facts of any product code in
// it); --pch parses each FILE with one.
#include "clang/AST/ASTConsumer.h"
#include "clang/AST/ASTContext.h"
#include "clang/AST/ParentMap.h"
#include "clang/AST/RecursiveASTVisitor.h"
#include "clang/Analysis/CFG.h"
#include "clang/Basic/SourceManager.h"
#include "clang/Frontend/CompilerInstance.h"
#include "clang/Frontend/FrontendActions.h"
#include "clang/Frontend/MultiplexConsumer.h"
#include "clang/Frontend/TextDiagnosticPrinter.h"
#include "clang/Lex/PPCallbacks.h"
#include "clang/Lex/Preprocessor.h"
#include "clang/Sema/Sema.h"
#include "clang/Tooling/Tooling.h"
#include "llvm/ADT/BitVector.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

using namespace clang;

namespace {

// ---- options and output ---------------------------------------------------------------------

struct Options {
  std::string root;                   // the source root, with a trailing '/'
  std::vector<std::string> product;   // folders of the root holding product code, "game/"
  std::vector<std::string> excluded;  // folders below them that do not, "foundation/host/"
  std::string pch, emitPch;
  std::vector<std::string> files, args;
};
Options Opt;

std::unordered_set<std::string> Printed;  // each fact once per process

void Fact(const std::string& text) {
  if (Printed.insert(text).second) llvm::outs() << text << '\n';
}

std::vector<std::string> SplitList(llvm::StringRef text) {
  llvm::SmallVector<llvm::StringRef, 8> parts;
  text.split(parts, ',', -1, false);
  std::vector<std::string> out;
  for (llvm::StringRef p : parts) out.push_back(p.rtrim('/').str() + "/");
  return out;
}

std::string Normalised(llvm::StringRef path) {
  llvm::SmallString<256> p(path);
  llvm::sys::fs::make_absolute(p);
  llvm::sys::path::remove_dots(p, true);
  return std::string(p.str());
}

// ---- where code is ---------------------------------------------------------------------------

// The product-relative path of the file a location is expanded in ("" outside the product).
class Places {
 public:
  explicit Places(const SourceManager& sm) : SM(sm) {}

  const std::string& Path(SourceLocation loc) {
    static const std::string none;
    if (loc.isInvalid()) return none;
    FileID id = SM.getFileID(SM.getExpansionLoc(loc));
    auto found = Cache.find(id);
    if (found != Cache.end()) return found->second;
    std::string rel;
    if (const FileEntry* entry = SM.getFileEntryForID(id)) {
      std::string path = Normalised(entry->getName());
      if (llvm::StringRef(path).startswith(Opt.root)) {
        std::string r = path.substr(Opt.root.size());
        bool in = false;
        for (const std::string& d : Opt.product) in |= llvm::StringRef(r).startswith(d);
        for (const std::string& d : Opt.excluded) in &= !llvm::StringRef(r).startswith(d);
        if (in) rel = r;
      }
    }
    return Cache.try_emplace(id, rel).first->second;
  }

  bool InProduct(SourceLocation loc) { return !Path(loc).empty(); }

  // "path:line" of a product location.
  std::string Where(SourceLocation loc) {
    SourceLocation e = SM.getExpansionLoc(loc);
    return Path(loc) + ":" + std::to_string(SM.getExpansionLineNumber(e));
  }
  std::string WhereExactly(SourceLocation loc) {
    SourceLocation e = SM.getExpansionLoc(loc);
    return Where(loc) + ":" + std::to_string(SM.getExpansionColumnNumber(e));
  }

 private:
  const SourceManager& SM;
  llvm::DenseMap<FileID, std::string> Cache;
};

// ---- names -----------------------------------------------------------------------------------

std::string FunctionName(const FunctionDecl* fd, const PrintingPolicy& pp);

// The qualified name of a scope, without template arguments ("cGrid<>"); a function's scope
// is named with its parameters, a lambda "(lambda)".
std::string ScopeName(const DeclContext* dc, const PrintingPolicy& pp) {
  std::vector<std::string> parts;
  for (; dc && !dc->isTranslationUnit(); dc = dc->getParent()) {
    if (const auto* ns = dyn_cast<NamespaceDecl>(dc)) {
      parts.push_back(ns->isAnonymousNamespace() ? "(anonymous namespace)" : ns->getNameAsString());
    } else if (const auto* rd = dyn_cast<RecordDecl>(dc)) {
      std::string name;
      if (const auto* crd = dyn_cast<CXXRecordDecl>(rd); crd && crd->isLambda()) {
        name = "(lambda)";
      } else if (!rd->getName().empty()) {
        name = rd->getNameAsString();
      } else if (const TypedefNameDecl* td = rd->getTypedefNameForAnonDecl()) {
        name = td->getNameAsString();
      } else {
        name = "(anonymous)";
      }
      const auto* crd = dyn_cast<CXXRecordDecl>(rd);
      if (isa<ClassTemplateSpecializationDecl>(rd) || (crd && crd->getDescribedClassTemplate()))
        name += "<>";
      parts.push_back(name);
    } else if (const auto* fd = dyn_cast<FunctionDecl>(dc)) {
      parts.push_back(FunctionName(fd, pp));
      break;  // a function's name holds its own scope
    }
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += "::";
    out += *it;
  }
  return out;
}

std::string FunctionName(const FunctionDecl* fd, const PrintingPolicy& pp) {
  if (const FunctionDecl* pattern = fd->getTemplateInstantiationPattern()) fd = pattern;
  if (const auto* md = dyn_cast<CXXMethodDecl>(fd); md && md->getParent()->isLambda())
    return ScopeName(md->getParent()->getParent(), pp) + "::(lambda)";
  std::string scope = ScopeName(fd->getDeclContext(), pp);
  std::string name = scope.empty() ? "" : scope + "::";
  name += fd->getNameAsString();
  if (fd->getDescribedFunctionTemplate() || fd->isFunctionTemplateSpecialization()) name += "<>";
  name += "(";
  for (unsigned i = 0; i < fd->getNumParams(); ++i) {
    if (i) name += ", ";
    name += fd->getParamDecl(i)->getType().getAsString(pp);
  }
  name += ")";
  if (const auto* md = dyn_cast<CXXMethodDecl>(fd); md && md->isConst()) name += " const";
  return name;
}

std::string MemberName(const NamedDecl* d, const PrintingPolicy& pp) {
  std::string scope = ScopeName(d->getDeclContext(), pp);
  return (scope.empty() ? "" : scope + "::") + d->getNameAsString();
}

// ---- kinds of types --------------------------------------------------------------------------

bool InLibrary(const Decl* d) {
  for (const DeclContext* dc = d->getDeclContext(); dc; dc = dc->getParent())
    if (const auto* ns = dyn_cast<NamespaceDecl>(dc)) {
      if (!isa<NamespaceDecl>(ns->getParent()) &&
          (ns->getName() == "std" || ns->getName() == "boost" || ns->getName() == "__gnu_cxx"))
        return true;
    }
  return false;
}

// The standard library's (and Boost's) classes that hold values and nothing else: calling
// their non-const members changes their value and does nothing outside them.
bool LibraryValue(const CXXRecordDecl* rd) {
  static const std::set<std::string> names = {
      "basic_string", "vector", "list", "deque", "forward_list", "map", "multimap", "set",
      "multiset", "unordered_map", "unordered_multimap", "unordered_set", "unordered_multiset",
      "array", "pair", "tuple", "optional", "bitset", "basic_string_view", "atomic",
      "function", "_List_iterator", "_Rb_tree_iterator", "_Deque_iterator", "__normal_iterator",
      "_Node_iterator", "reverse_iterator"};
  return InLibrary(rd) && names.count(rd->getNameAsString());
}

bool LibraryOwner(const CXXRecordDecl* rd) {
  static const std::set<std::string> names = {"unique_ptr", "shared_ptr", "weak_ptr",
                                              "scoped_ptr", "intrusive_ptr"};
  return InLibrary(rd) && names.count(rd->getNameAsString());
}

// Whether an object of the type does something by existing: it owns a resource that its
// destructor gives back, or it is a library object other than a plain value (a mutex, a
// thread, a stream). Such a member or variable is used by being there.
bool Owns(QualType t, llvm::DenseMap<const Type*, bool>& memo) {
  t = t.getCanonicalType();
  if (t->isReferenceType()) return false;
  const Type* base = t->getBaseElementTypeUnsafe();
  const CXXRecordDecl* rd = base->getAsCXXRecordDecl();
  if (!rd || !rd->hasDefinition()) return false;
  auto found = memo.find(base);
  if (found != memo.end()) return found->second;
  memo[base] = false;  // a cycle through pointers cannot happen, but members may repeat
  bool owns = false;
  if (InLibrary(rd)) {
    if (LibraryValue(rd)) {
      // Its elements decide; its allocator, comparer and traits are helpers.
      if (const auto* ts = dyn_cast<ClassTemplateSpecializationDecl>(rd))
        for (const TemplateArgument& a : ts->getTemplateArgs().asArray()) {
          if (a.getKind() != TemplateArgument::Type) continue;
          const CXXRecordDecl* arg = a.getAsType()->getAsCXXRecordDecl();
          if (arg && InLibrary(arg) && !LibraryValue(arg) && !LibraryOwner(arg)) continue;
          owns |= Owns(a.getAsType(), memo);
        }
    } else {
      owns = true;
    }
  } else {
    rd = rd->getDefinition();
    if (const CXXDestructorDecl* dtor = rd->getDestructor()) owns = dtor->isUserProvided();
    for (const CXXBaseSpecifier& b : rd->bases()) owns = owns || Owns(b.getType(), memo);
    for (const FieldDecl* f : rd->fields()) owns = owns || Owns(f->getType(), memo);
  }
  memo[base] = owns;
  return owns;
}

bool HasUnusedMark(const Decl* d) { return d->hasAttr<UnusedAttr>(); }

// ---- how an expression uses the object it names ----------------------------------------------

struct Use {
  bool read = false;       // its value, or part of it, may be read
  bool write = false;      // it, or part of it, is written
  bool partial = false;    // the write covers part of it (a member, an element)
  bool update = false;     // the write reads the old value first (x += 1, ++x)
  bool out = false;        // a call's out-parameter: the callee may write it (and read it)
  bool escape = false;     // its address or a non-const reference to it is kept
  bool opaque = false;     // a member function of its class that may do anything is called
  bool valueUsed = false;  // the write's result is used by the enclosing expression
  bool unevaluated = false;
  bool ctorArg = false;    // the out-parameter is a constructor's, which may keep it
  bool zeroing = false;    // the call fills it with zeros (memset)
  const Stmt* anchor = nullptr;  // the expression at which a write happens
  const Expr* assigned = nullptr;
  const FunctionDecl* callee = nullptr;
  int param = -1;          // the callee's parameter it is passed to
};

// What the root of a statement tree (an initialiser outside a function body) does with the
// object its expression names.
enum class Root { Read, Bind };

bool Constant(const Expr* e, ASTContext& ctx) {
  if (!e || e->isValueDependent() || e->isTypeDependent()) return false;
  e = e->IgnoreParenImpCasts();
  if (isa<CXXNullPtrLiteralExpr>(e) || isa<GNUNullExpr>(e)) return true;
  return e->isEvaluatable(ctx);
}

// Whether an initialiser or assigned value is zero, null, false or empty.
bool Zero(const Expr* e, ASTContext& ctx) {
  if (!e) return true;
  e = e->IgnoreParenImpCasts();
  if (isa<ImplicitValueInitExpr>(e) || isa<CXXScalarValueInitExpr>(e)) return true;
  if (const auto* il = dyn_cast<InitListExpr>(e)) {
    for (const Expr* i : il->inits())
      if (!Zero(i, ctx)) return false;
    return true;
  }
  if (const auto* ce = dyn_cast<CXXConstructExpr>(e)) {
    return ce->getNumArgs() == 0 || ce->getConstructor()->isDefaultConstructor();
  }
  if (isa<CXXNullPtrLiteralExpr>(e) || isa<GNUNullExpr>(e)) return true;
  if (e->isValueDependent() || e->isTypeDependent()) return false;
  Expr::EvalResult r;
  if (!e->EvaluateAsRValue(r, ctx)) return false;
  if (r.Val.isInt()) return r.Val.getInt() == 0;
  if (r.Val.isFloat()) return r.Val.getFloat().isZero();
  if (r.Val.isNullPointer()) return true;
  return false;
}

// The parameter an argument binds to; null with `variadic` set past a variadic function's
// last parameter, null alone where the callee is unknown (a dependent call).
QualType ParamType(const Expr* call, unsigned arg, bool& variadic, const FunctionDecl*& callee,
                   bool& forwarding, int& param) {
  variadic = forwarding = false;
  callee = nullptr;
  param = -1;
  const FunctionProtoType* proto = nullptr;
  const FunctionDecl* fd = nullptr;
  if (const auto* ce = dyn_cast<CallExpr>(call)) {
    fd = ce->getDirectCallee();
    if (fd && isa<CXXOperatorCallExpr>(ce) && isa<CXXMethodDecl>(fd)) {
      if (arg == 0) return QualType();
      --arg;
    }
    if (!fd) {
      QualType t = ce->getCallee()->getType();
      if (const auto* pt = t->getAs<PointerType>()) t = pt->getPointeeType();
      else if (const auto* bt = t->getAs<BlockPointerType>()) t = bt->getPointeeType();
      else if (const auto* mt = t->getAs<MemberPointerType>()) t = mt->getPointeeType();
      proto = t->getAs<FunctionProtoType>();
    }
  } else if (const auto* ce = dyn_cast<CXXConstructExpr>(call)) {
    fd = ce->getConstructor();
  }
  if (fd) {
    callee = fd;
    if (arg < fd->getNumParams()) {
      param = int(arg);
      if (const FunctionDecl* pattern = fd->getTemplateInstantiationPattern()) {
        // A forwarding reference (T&&) instantiated as an lvalue reference passes the
        // argument on: library templates (make_pair, emplace_back) read it.
        if (arg < pattern->getNumParams()) {
          QualType pt = pattern->getParamDecl(arg)->getType();
          if (const auto* rr = pt->getAs<RValueReferenceType>())
            forwarding = rr->getPointeeType()->isTemplateTypeParmType() &&
                         !rr->getPointeeType().isConstQualified();
        }
      }
      return fd->getParamDecl(arg)->getType();
    }
    variadic = fd->isVariadic();
    return QualType();
  }
  if (proto) {
    if (arg < proto->getNumParams()) return proto->getParamType(arg);
    variadic = proto->isVariadic();
  }
  return QualType();
}

int ArgIndex(const Expr* call, const Stmt* arg) {
  if (const auto* ce = dyn_cast<CallExpr>(call)) {
    for (unsigned i = 0; i < ce->getNumArgs(); ++i)
      if (ce->getArg(i) == arg) return i;
  } else if (const auto* ce = dyn_cast<CXXConstructExpr>(call)) {
    for (unsigned i = 0; i < ce->getNumArgs(); ++i)
      if (ce->getArg(i) == arg) return i;
  }
  return -1;
}

class Classifier {
 public:
  Classifier(const ParentMap& pm, ASTContext& ctx, Root root = Root::Read)
      : PM(pm), Ctx(ctx), RootUse(root) {}

  // Whether the value of expression `e` is used by what encloses it.
  bool ValueUsed(const Stmt* e) const {
    for (;;) {
      const Stmt* p = PM.getParent(e);
      if (!p) return true;
      if (isa<ParenExpr>(p) || isa<ImplicitCastExpr>(p) || isa<FullExpr>(p) ||
          isa<MaterializeTemporaryExpr>(p) || isa<CXXBindTemporaryExpr>(p)) {
        e = p;
        continue;
      }
      if (const auto* ce = dyn_cast<ExplicitCastExpr>(p))
        return ce->getCastKind() != CK_ToVoid;
      if (const auto* bo = dyn_cast<BinaryOperator>(p)) {
        if (bo->getOpcode() == BO_Comma) {
          if (bo->getLHS() == e) return false;
          e = p;
          continue;
        }
        return true;
      }
      if (const auto* co = dyn_cast<AbstractConditionalOperator>(p)) {
        if (co->getCond() == e) return true;
        e = p;
        continue;
      }
      if (isa<Expr>(p)) return true;
      if (const auto* s = dyn_cast<IfStmt>(p)) return s->getCond() == e;
      if (const auto* s = dyn_cast<WhileStmt>(p)) return s->getCond() == e;
      if (const auto* s = dyn_cast<DoStmt>(p)) return s->getCond() == e;
      if (const auto* s = dyn_cast<SwitchStmt>(p)) return s->getCond() == e;
      if (const auto* s = dyn_cast<ForStmt>(p)) return s->getCond() == e;
      if (isa<ReturnStmt>(p) || isa<DeclStmt>(p) || isa<CXXForRangeStmt>(p)) return true;
      return false;  // a statement of its own: a compound statement's, a label's, a loop body
    }
  }

  Use Classify(const Expr* e) const {
    Use u;
    const Stmt* cur = e;
    bool lvalue = true;  // cur designates (part of) the object; else cur points into it
    for (;;) {
      const Stmt* p = PM.getParent(cur);
      if (p && (isa<ParenExpr>(p) || isa<FullExpr>(p))) {
        cur = p;
        continue;
      }
      if (!p) {
        if (!lvalue || RootUse == Root::Bind) u.read = u.write = u.escape = true;
        else u.read = true;
        return u;
      }
      if (lvalue) {
        if (const auto* ic = dyn_cast<ImplicitCastExpr>(p)) {
          switch (ic->getCastKind()) {
            case CK_LValueToRValue: u.read = true; return u;
            case CK_NoOp: case CK_DerivedToBase: case CK_UncheckedDerivedToBase:
            case CK_BaseToDerived: case CK_LValueBitCast: case CK_AtomicToNonAtomic:
            case CK_NonAtomicToAtomic:
              cur = p;
              continue;
            case CK_ArrayToPointerDecay:
              lvalue = false;
              u.partial = true;
              cur = p;
              continue;
            default: u.read = true; return u;
          }
        }
        if (const auto* ec = dyn_cast<ExplicitCastExpr>(p)) {
          if (ec->getCastKind() != CK_ToVoid && ec->isGLValue()) {
            cur = p;
            continue;
          }
          u.read = true;
          return u;
        }
        if (const auto* uo = dyn_cast<UnaryOperator>(p)) {
          if (uo->getOpcode() == UO_AddrOf) {
            lvalue = false;
            cur = p;
            continue;
          }
          if (uo->isIncrementDecrementOp()) {
            u.write = u.update = true;
            u.anchor = p;
            if (ValueUsed(p)) u.read = u.valueUsed = true;
            return u;
          }
          if (uo->getOpcode() == UO_Real || uo->getOpcode() == UO_Imag) {
            u.partial = true;
            cur = p;
            continue;
          }
          u.read = true;
          return u;
        }
        if (const auto* bo = dyn_cast<BinaryOperator>(p)) {
          if (bo->isAssignmentOp() && bo->getLHS() == cur) {
            u.write = true;
            u.anchor = p;
            if (bo->getOpcode() == BO_Assign) u.assigned = bo->getRHS();
            else u.update = true;
            if (ValueUsed(p)) u.read = u.valueUsed = true;
            return u;
          }
          if (bo->getOpcode() == BO_Comma) {
            if (bo->getLHS() == cur) return u;
            cur = p;
            continue;
          }
          if (bo->getOpcode() == BO_PtrMemD && bo->getLHS() == cur) {
            u.partial = true;
            cur = p;
            continue;
          }
          u.read = true;
          return u;
        }
        if (const auto* co = dyn_cast<AbstractConditionalOperator>(p)) {
          if (co->getCond() != cur && co->isGLValue()) {
            cur = p;
            continue;
          }
          u.read = true;
          return u;
        }
        if (const auto* me = dyn_cast<MemberExpr>(p)) {
          if (me->getBase() != cur) {
            u.read = true;
            return u;
          }
          const ValueDecl* m = me->getMemberDecl();
          if (isa<FieldDecl>(m) || isa<IndirectFieldDecl>(m)) {
            if (m->getType()->isReferenceType()) {
              u.read = true;  // the object it refers to is another one
              return u;
            }
            u.partial = true;
            cur = p;
            continue;
          }
          if (const auto* md = dyn_cast<CXXMethodDecl>(m)) {
            const Stmt* call = PM.getParent(p);
            if (!call || !isa<CXXMemberCallExpr>(call)) {
              u.read = true;
              return u;
            }
            if (Method(u, md, cast<Expr>(call), cur, lvalue)) return u;
            continue;
          }
          u.read = true;
          return u;
        }
        if (const auto* oc = dyn_cast<CXXOperatorCallExpr>(p)) {
          const auto* md = dyn_cast_or_null<CXXMethodDecl>(oc->getDirectCallee());
          if (md && oc->getNumArgs() > 0 && oc->getArg(0) == cur) {
            if (Method(u, md, oc, cur, lvalue)) return u;
            continue;
          }
          Argument(u, oc, cur, true);
          return u;
        }
        if (isa<CallExpr>(p) || isa<CXXConstructExpr>(p)) {
          Argument(u, cast<Expr>(p), cur, true);
          return u;
        }
        if (const auto* ds = dyn_cast<DeclStmt>(p)) {
          for (const Decl* d : ds->decls())
            if (const auto* vd = dyn_cast<VarDecl>(d); vd && vd->getInit() == cur) {
              if (vd->getType()->isReferenceType()) {
                const Stmt* loop = PM.getParent(p);
                const auto* fr = dyn_cast_or_null<CXXForRangeStmt>(loop);
                if (fr && fr->getRangeStmt() == ds) {
                  // The range of a loop: read; a loop variable that is a non-const reference
                  // may change its elements.
                  u.read = true;
                  QualType lv = fr->getLoopVariable()->getType();
                  if (lv->isReferenceType() && !lv->getPointeeType().isConstQualified()) {
                    u.write = u.partial = true;
                    u.escape = true;
                  }
                  return u;
                }
                u.read = u.write = u.escape = true;
                return u;
              }
            }
          u.read = true;
          return u;
        }
        if (isa<ReturnStmt>(p)) {
          u.read = true;
          if (ReturnsReference) u.write = u.escape = true;
          return u;
        }
        if (const auto* le = dyn_cast<LambdaExpr>(p)) {
          u.read = true;
          auto init = le->capture_init_begin();
          for (const LambdaCapture& c : le->captures()) {
            if (*init == cur && c.getCaptureKind() == LCK_ByRef) u.write = u.escape = true;
            ++init;
          }
          return u;
        }
        if (isa<UnaryExprOrTypeTraitExpr>(p) || isa<CXXNoexceptExpr>(p) ||
            isa<CXXTypeidExpr>(p)) {
          u.unevaluated = true;
          return u;
        }
        if (isa<InitListExpr>(p)) {
          // A member of an aggregate made from it: a reference member keeps it.
          u.read = true;
          if (!cast<Expr>(cur)->getType()->isRecordType()) return u;
          u.write = u.escape = true;
          return u;
        }
        if (isa<Expr>(p) || !isa<Stmt>(p)) {
          u.read = true;
          return u;
        }
        // A statement of its own: the value is discarded.
        if (isa<CompoundStmt>(p) || isa<LabelStmt>(p) || isa<SwitchCase>(p) ||
            isa<AttributedStmt>(p))
          return u;
        u.read = true;
        return u;
      }
      // cur is a pointer to (part of) the object.
      if (const auto* ic = dyn_cast<ImplicitCastExpr>(p)) {
        if (ic->getType()->isPointerType() || ic->getType()->isBlockPointerType()) {
          cur = p;
          continue;
        }
        if (ic->getCastKind() == CK_PointerToBoolean) {
          u.read = true;
          return u;
        }
        u.read = u.write = u.escape = true;
        return u;
      }
      if (const auto* ec = dyn_cast<ExplicitCastExpr>(p)) {
        if (ec->getType()->isPointerType()) {
          cur = p;
          continue;
        }
        if (ec->getCastKind() == CK_ToVoid) return u;
        u.read = u.write = u.escape = true;
        return u;
      }
      if (const auto* uo = dyn_cast<UnaryOperator>(p)) {
        if (uo->getOpcode() == UO_Deref) {
          lvalue = true;
          cur = p;
          continue;
        }
        u.read = u.write = u.escape = true;
        return u;
      }
      if (const auto* me = dyn_cast<MemberExpr>(p)) {
        if (me->isArrow() && me->getBase() == cur) {
          if (isa<FieldDecl>(me->getMemberDecl()) || isa<IndirectFieldDecl>(me->getMemberDecl())) {
            if (me->getMemberDecl()->getType()->isReferenceType()) {
              u.read = true;
              return u;
            }
            lvalue = true;
            u.partial = true;
            cur = p;
            continue;
          }
          if (const auto* md = dyn_cast<CXXMethodDecl>(me->getMemberDecl())) {
            const Stmt* call = PM.getParent(p);
            if (call && isa<CXXMemberCallExpr>(call)) {
              lvalue = true;
              if (Method(u, md, cast<Expr>(call), cur, lvalue)) return u;
              continue;
            }
          }
        }
        u.read = true;
        return u;
      }
      if (const auto* as = dyn_cast<ArraySubscriptExpr>(p)) {
        if (as->getBase() == cur) {
          lvalue = true;
          u.partial = true;
          cur = p;
          continue;
        }
        u.read = u.write = u.escape = true;
        return u;
      }
      if (const auto* bo = dyn_cast<BinaryOperator>(p)) {
        if (bo->isAdditiveOp()) {
          u.partial = true;
          cur = p;
          continue;
        }
        if (bo->isComparisonOp()) {
          u.read = true;
          return u;
        }
        if (bo->getOpcode() == BO_Comma) {
          if (bo->getLHS() == cur) return u;
          cur = p;
          continue;
        }
        u.read = u.write = u.escape = true;
        return u;
      }
      if (const auto* co = dyn_cast<AbstractConditionalOperator>(p)) {
        if (co->getCond() != cur) {
          cur = p;
          continue;
        }
        u.read = true;
        return u;
      }
      if (isa<CallExpr>(p) || isa<CXXConstructExpr>(p)) {
        Argument(u, cast<Expr>(p), cur, false);
        return u;
      }
      u.read = u.write = u.escape = true;
      return u;
    }
  }

  bool ReturnsReference = false;

 private:
  // A member function called on the object (`cur`, lvalue). Returns true when the use is
  // settled; false to go on from the call, which designates part of the object.
  bool Method(Use& u, const CXXMethodDecl* md, const Expr* call, const Stmt*& cur,
              bool& lvalue) const {
    if (md->isStatic() || md->isConst()) {
      u.read = true;
      return true;
    }
    const CXXRecordDecl* rd = md->getParent();
    OverloadedOperatorKind op = md->getOverloadedOperator();
    if (op == OO_Equal) {
      u.write = true;
      u.anchor = call;
      if (const auto* oc = dyn_cast<CXXOperatorCallExpr>(call); oc && oc->getNumArgs() > 1)
        u.assigned = oc->getArg(1);
      if (ValueUsed(call)) u.read = u.valueUsed = true;
      return true;
    }
    if (LibraryValue(rd) || LibraryOwner(rd)) {
      bool compound = op == OO_PlusEqual || op == OO_MinusEqual || op == OO_StarEqual ||
                      op == OO_SlashEqual || op == OO_PipeEqual || op == OO_AmpEqual ||
                      op == OO_CaretEqual || op == OO_PlusPlus || op == OO_MinusMinus ||
                      op == OO_LessLessEqual || op == OO_GreaterGreaterEqual;
      if (compound) {
        u.write = u.update = true;
        u.partial = u.partial || rd->getName() == "basic_string";
        u.anchor = call;
        if (ValueUsed(call)) u.read = u.valueUsed = true;
        return true;
      }
      QualType result = md->getReturnType();
      if (result->isLValueReferenceType() && !isa<CXXConversionDecl>(md)) {
        // operator[], front(), at(), operator*: the element's use decides.
        u.partial = true;
        lvalue = true;
        cur = call;
        return false;
      }
      if (result->isPointerType() && !result->getPointeeType().isConstQualified()) {
        // data(), get(): what the pointer's use does, it does to the contents.
        u.partial = true;
        lvalue = false;
        cur = call;
        return false;
      }
      if (!result->isVoidType() && !result->isScalarType() && ValueUsed(call)) {
        // An iterator (begin(), find()) that may be kept and written through.
        u.read = u.write = u.escape = true;
        return true;
      }
      u.write = u.partial = true;
      u.anchor = call;
      if (!result->isVoidType() && ValueUsed(call)) u.read = u.valueUsed = true;
      return true;
    }
    u.read = u.write = u.opaque = true;
    u.anchor = call;
    return true;
  }

  // The object (lvalue) or a pointer into it is passed to a call.
  void Argument(Use& u, const Expr* call, const Stmt* arg, bool lvalue) const {
    int index = ArgIndex(call, arg);
    bool variadic, forwarding;
    const FunctionDecl* callee = nullptr;
    int param = -1;
    QualType pt;
    if (index >= 0) pt = ParamType(call, index, variadic, callee, forwarding, param);
    else variadic = forwarding = false;
    u.callee = callee;
    u.param = param;
    u.anchor = call;
    u.ctorArg = isa<CXXConstructExpr>(call);
    // A call that hands back a pointer or reference may hand back the argument's (AddedColour
    // (c, &add) returns &add): what is done with the result is done to it.
    QualType result = call->getType();
    if (const auto* ce = dyn_cast<CallExpr>(call)) result = ce->getCallReturnType(Ctx);
    auto same = [&](QualType a, QualType b) {
      return Ctx.hasSameUnqualifiedType(a->getPointeeType(), b->getPointeeType());
    };
    if ((result->isPointerType() || result->isReferenceType()) && !pt.isNull() &&
        (pt->isPointerType() || pt->isReferenceType()) &&
        !pt->getPointeeType().isConstQualified() && same(result, pt) && ValueUsed(call)) {
      u.read = u.write = u.escape = true;
      return;
    }
    if (lvalue) {
      if (pt.isNull() || !pt->isReferenceType()) {
        u.read = true;
        if (pt.isNull() && !variadic) u.write = u.escape = true;  // unknown callee
        return;
      }
      QualType pointee = pt->getPointeeType();
      if (pointee.isConstQualified() || pt->isRValueReferenceType() || forwarding) {
        u.read = true;
        return;
      }
      u.read = u.write = u.out = true;
      return;
    }
    if (pt.isNull()) {
      u.read = u.write = true;
      if (variadic) u.out = true;  // scanf's &x
      else u.escape = true;
      return;
    }
    if (!pt->isPointerType()) {
      u.read = u.write = u.escape = true;
      return;
    }
    if (pt->getPointeeType().isConstQualified()) {
      u.read = true;
      return;
    }
    u.read = u.write = u.out = true;
    if (callee && (callee->getBuiltinID() == Builtin::BImemset ||
                   callee->getBuiltinID() == Builtin::BI__builtin_memset ||
                   (callee->getIdentifier() && callee->getName() == "memset"))) {
      const auto* ce = cast<CallExpr>(call);
      if (index == 0 && ce->getNumArgs() == 3 && Zero(ce->getArg(1), Ctx)) u.zeroing = true;
    }
  }

  const ParentMap& PM;
  ASTContext& Ctx;
  Root RootUse;
};

// ---- locals: values written and never read ---------------------------------------------------

class Locals {
 public:
  Locals(ASTContext& ctx, Places& places, const PrintingPolicy& pp)
      : Ctx(ctx), Where(places), PP(pp) {}

  void Analyse(const FunctionDecl* fd, const Stmt* body);

 private:
  enum Kind { Init, Assign, Update, Part, Out };
  struct Effect {
    unsigned var;
    bool gen = false;     // reads the value held before
    bool def = false;     // writes
    bool kill = false;    // the write replaces the whole value
    bool report = false;  // a write that should be read afterwards
    bool zero = false;    // what it writes is zero or nothing
    bool none = false;    // a declaration without an initialiser of its own
    bool ownCallee = false;  // the call's function is the product's
    bool inOut = false;      // the call's function reads what the parameter points to
    Kind kind = Assign;
    const Stmt* at = nullptr;
    std::string callee;
  };

  bool Tracked(const VarDecl* vd) const;
  bool TrackedType(QualType t) const;
  void Collect(const Stmt* s, bool inCatch);
  bool ReadsThrough(const FunctionDecl* callee, int param);

  ASTContext& Ctx;
  Places& Where;
  const PrintingPolicy& PP;
  // Per function:
  llvm::DenseMap<const VarDecl*, unsigned> Index;
  std::vector<const VarDecl*> Vars;
  std::vector<bool> Dropped;
  std::vector<std::pair<const DeclRefExpr*, unsigned>> Refs;
  std::map<std::pair<const FunctionDecl*, int>, bool> ReadsCache;
};

// Whether a function whose body is seen may read what its pointer or reference parameter
// refers to before writing it whole (an in-out parameter: FindChunk(data, &pos, ...) starts at
// *pos), or passes it on: the value the caller handed in is live where the function starts.
bool Locals::ReadsThrough(const FunctionDecl* callee, int param) {
  const FunctionDecl* def = nullptr;
  if (param < 0 || !callee->hasBody(def) || !def || !def->getBody() ||
      param >= int(def->getNumParams()) || def->isDependentContext())
    return false;
  auto key = std::make_pair(def, param);
  auto found = ReadsCache.find(key);
  if (found != ReadsCache.end()) return found->second;
  ReadsCache[key] = true;  // while it is worked out (a recursive call)
  const ParmVarDecl* pv = def->getParamDecl(param);
  Stmt* body = def->getBody();
  CFG::BuildOptions bo;
  bo.setAllAlwaysAdd();
  std::unique_ptr<CFG> cfg = CFG::buildCFG(def, body, &Ctx, bo);
  if (!cfg) return true;
  ParentMap pm(body);
  Classifier cl(pm, Ctx);
  llvm::DenseSet<const Stmt*> elements;
  for (const CFGBlock* b : *cfg)
    for (const CFGElement& e : *b)
      if (auto st = e.getAs<CFGStmt>()) elements.insert(st->getStmt());
  // What each statement does to the value referred to: +1 reads it, -1 replaces it whole.
  llvm::DenseMap<const Stmt*, int> effect;
  std::vector<const Stmt*> todo = {body};
  while (!todo.empty()) {
    const Stmt* s = todo.back();
    todo.pop_back();
    if (!s) continue;
    for (const Stmt* c : s->children()) todo.push_back(c);
    const auto* dr = dyn_cast<DeclRefExpr>(s);
    if (!dr || dr->getDecl() != pv) continue;
    int what = 1;
    const Stmt* at = dr;
    const Expr* target = nullptr;  // the expression naming the value referred to
    if (pv->getType()->isReferenceType()) {
      target = dr;
    } else {
      const Stmt* cur = dr;
      const Stmt* p = pm.getParent(cur);
      while (p && (isa<ParenExpr>(p) || isa<ImplicitCastExpr>(p))) {
        cur = p;
        p = pm.getParent(p);
      }
      if (const auto* uo = dyn_cast_or_null<UnaryOperator>(p); uo && uo->getOpcode() == UO_Deref)
        target = uo;
      else if (const auto* me = dyn_cast_or_null<MemberExpr>(p); me && me->isArrow())
        target = me;
      else if (const auto* as = dyn_cast_or_null<ArraySubscriptExpr>(p); as && as->getBase() == cur)
        target = as;
      else if (isa_and_nonnull<BinaryOperator>(p) && cast<BinaryOperator>(p)->isEqualityOp())
        what = 0;  // compared with null
      else if (const auto* ic = dyn_cast<ImplicitCastExpr>(cur);
               ic && ic->getCastKind() == CK_PointerToBoolean)
        what = 0;
    }
    if (target) {
      Use u = cl.Classify(target);
      bool whole = target == dr || isa<UnaryOperator>(target);
      if (u.out && !u.escape && u.callee && u.param >= 0 &&
          Where.InProduct(u.callee->getLocation()) && !u.update)
        // Handed on to another of the product's functions: that one fills it, or reads it.
        what = ReadsThrough(u.callee, u.param) ? 1 : -1;
      else if (u.read || u.escape || u.update || u.out || u.opaque) what = 1;
      else if (u.write && whole && !u.partial) what = -1, at = u.anchor ? u.anchor : at;
      else what = 0;
    }
    while (at && !elements.count(at)) at = pm.getParent(at);
    if (!at) return ReadsCache[key] = true;
    if (what) {
      int& e = effect[at];
      e = e > 0 ? e : what;  // a read and a write at one statement: the read comes first
    }
  }
  // Backward over the graph: is the value live where the function starts?
  std::vector<char> liveIn(cfg->getNumBlockIDs(), 0);
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto bi = cfg->rbegin(); bi != cfg->rend(); ++bi) {
      const CFGBlock* b = *bi;
      char live = 0;
      for (const CFGBlock::AdjacentBlock& sb : b->succs())
        if (const CFGBlock* r = sb.getReachableBlock()) live |= liveIn[r->getBlockID()];
      for (auto e = b->rbegin(); e != b->rend(); ++e)
        if (auto st = e->getAs<CFGStmt>()) {
          auto f = effect.find(st->getStmt());
          if (f != effect.end()) live = f->second > 0;
        }
      if (live != liveIn[b->getBlockID()]) {
        liveIn[b->getBlockID()] = live;
        changed = true;
      }
    }
  }
  bool reads = liveIn[cfg->getEntry().getBlockID()];
  ReadsCache[key] = reads;
  return reads;
}

bool Locals::TrackedType(QualType t) const {
  t = t.getCanonicalType();
  if (t.isVolatileQualified() || t->isReferenceType()) return false;
  const Type* base = t->getBaseElementTypeUnsafe();
  if (base->isScalarType()) return true;
  const CXXRecordDecl* rd = base->getAsCXXRecordDecl();
  if (!rd || !rd->hasDefinition()) return false;
  if (LibraryValue(rd)) {
    llvm::DenseMap<const Type*, bool> memo;
    return rd->getName() != "atomic" && rd->getName() != "function" &&
           !Owns(QualType(base, 0), memo);
  }
  if (InLibrary(rd)) return false;
  rd = rd->getDefinition();
  return rd->hasTrivialDestructor() && !rd->isPolymorphic();
}

bool Locals::Tracked(const VarDecl* vd) const {
  if (vd->isImplicit() || !vd->getDeclName() || isa<DecompositionDecl>(vd)) return false;
  if (!vd->hasLocalStorage() || HasUnusedMark(vd)) return false;
  if (const auto* pv = dyn_cast<ParmVarDecl>(vd); pv && !pv->getIdentifier()) return false;
  return TrackedType(vd->getType());
}

// Gathers the function's variables and the expressions naming them, outside nested lambdas'
// bodies (functions of their own).
void Locals::Collect(const Stmt* s, bool inCatch) {
  if (!s) return;
  if (const auto* ds = dyn_cast<DeclStmt>(s)) {
    for (const Decl* d : ds->decls())
      if (const auto* vd = dyn_cast<VarDecl>(d); vd && Tracked(vd) && !Index.count(vd)) {
        Index[vd] = Vars.size();
        Vars.push_back(vd);
        Dropped.push_back(false);
      }
  }
  if (const auto* dr = dyn_cast<DeclRefExpr>(s)) {
    if (const auto* vd = dyn_cast<VarDecl>(dr->getDecl())) {
      auto found = Index.find(vd);
      if (found != Index.end()) {
        if (inCatch) Dropped[found->second] = true;
        else Refs.push_back({dr, found->second});
      }
    }
  }
  if (const auto* le = dyn_cast<LambdaExpr>(s)) {
    for (const Expr* init : le->capture_inits()) Collect(init, inCatch);
    // A variable the lambda refers to without an init (captured by reference implicitly
    // through [&]) is named inside the body only.
    for (const LambdaCapture& c : le->captures())
      if (c.capturesVariable())
        if (const auto* vd = dyn_cast<VarDecl>(c.getCapturedVar())) {
          auto found = Index.find(vd);
          if (found != Index.end() && c.getCaptureKind() == LCK_ByRef)
            Dropped[found->second] = true;
        }
    return;
  }
  if (isa<BlockExpr>(s)) return;
  // An array captured by copy is copied through an opaque value of it, not a child.
  if (const auto* ov = dyn_cast<OpaqueValueExpr>(s)) Collect(ov->getSourceExpr(), inCatch);
  bool catching = inCatch || isa<CXXCatchStmt>(s);
  if (const auto* cs = dyn_cast<CXXCatchStmt>(s)) {
    if (const VarDecl* ex = cs->getExceptionDecl(); ex && Tracked(ex) && !Index.count(ex)) {
      Index[ex] = Vars.size();
      Vars.push_back(ex);
      Dropped.push_back(true);
    }
  }
  for (const Stmt* c : s->children()) Collect(c, catching);
}

void Locals::Analyse(const FunctionDecl* fd, const Stmt* body) {
  Index.clear();
  Vars.clear();
  Dropped.clear();
  Refs.clear();
  for (const ParmVarDecl* pv : fd->parameters())
    if (Tracked(pv)) {
      Index[pv] = Vars.size();
      Vars.push_back(pv);
      Dropped.push_back(false);
    }
  Collect(body, false);
  if (Vars.empty()) return;

  CFG::BuildOptions bo;
  bo.setAllAlwaysAdd();
  std::unique_ptr<CFG> cfg = CFG::buildCFG(fd, const_cast<Stmt*>(body), &Ctx, bo);
  if (!cfg) return;
  // Where each statement is evaluated.
  llvm::DenseMap<const Stmt*, std::pair<unsigned, unsigned>> at;
  for (const CFGBlock* b : *cfg) {
    unsigned i = 0;
    for (const CFGElement& e : *b) {
      if (auto s = e.getAs<CFGStmt>()) at[s->getStmt()] = {b->getBlockID(), i};
      ++i;
    }
  }
  // The CFG replaces a declaration of several variables by one of each.
  llvm::DenseMap<const VarDecl*, const Stmt*> declaredAt;
  for (const CFGBlock* b : *cfg)
    for (const CFGElement& e : *b)
      if (auto s = e.getAs<CFGStmt>())
        if (const auto* ds = dyn_cast<DeclStmt>(s->getStmt()))
          for (const Decl* d : ds->decls())
            if (const auto* vd = dyn_cast<VarDecl>(d)) declaredAt[vd] = ds;

  ParentMap pm(const_cast<Stmt*>(body));
  Classifier cl(pm, Ctx);
  cl.ReturnsReference = fd->getReturnType()->isReferenceType();
  std::map<const Stmt*, std::vector<Effect>> effects;  // by the statement they take place at
  auto placed = [&](const Stmt* s) -> const Stmt* {
    while (s && !at.count(s)) s = pm.getParent(s);
    return s;
  };
  for (auto [dr, var] : Refs) {
    if (Dropped[var]) continue;
    Use u = cl.Classify(dr);
    if (u.escape || (u.ctorArg && u.write)) {
      Dropped[var] = true;  // reached through a pointer or reference from now on
      continue;
    }
    if (u.unevaluated) continue;
    if (u.read && !u.write) {
      const Stmt* s = placed(dr);
      if (!s) {
        Dropped[var] = true;
        continue;
      }
      Effect e;
      e.var = var;
      e.gen = true;
      effects[s].push_back(e);
      continue;
    }
    if (!u.write) continue;
    const Stmt* s = placed(u.anchor ? u.anchor : dr);
    if (!s) {
      Dropped[var] = true;
      continue;
    }
    Effect e;
    e.var = var;
    e.def = true;
    e.at = u.anchor ? u.anchor : dr;
    if (u.opaque) {
      e.gen = true;
      e.def = false;
    } else if (u.out) {
      e.kind = Out;
      e.gen = !u.zeroing;
      e.zero = u.zeroing;
      e.report = true;
      if (u.callee) {
        e.callee = u.callee->getNameAsString();
        e.ownCallee = Where.InProduct(u.callee->getLocation());
        if (e.ownCallee) e.inOut = ReadsThrough(u.callee, u.param);
      }
    } else if (u.update) {
      e.kind = Update;
      e.gen = true;
      e.report = !u.valueUsed;
    } else if (u.partial) {
      e.kind = Part;
      e.report = !u.valueUsed;
      e.zero = u.assigned && Zero(u.assigned, Ctx);
    } else {
      e.kind = Assign;
      e.kill = true;
      e.report = !u.valueUsed;
      e.zero = Zero(u.assigned, Ctx);
      const Expr* rhs = u.assigned ? u.assigned->IgnoreParenImpCasts() : nullptr;
      QualType t = Vars[var]->getType();
      // Defensive nulling of a pointer, and x = x, are not stores to read.
      if (rhs && t->isPointerType() && rhs->isNullPointerConstant(Ctx, Expr::NPC_ValueDependentIsNull))
        e.report = false;
      if (const auto* r = dyn_cast_or_null<DeclRefExpr>(rhs); r && r->getDecl() == Vars[var])
        e.report = false;
    }
    if (u.read && e.kind != Update && e.kind != Out) e.gen = true;
    effects[s].push_back(e);
  }
  // Declarations: an initialiser writes the whole variable.
  for (unsigned v = 0; v < Vars.size(); ++v) {
    const VarDecl* vd = Vars[v];
    if (isa<ParmVarDecl>(vd) || Dropped[v]) continue;
    auto found = declaredAt.find(vd);
    if (found == declaredAt.end()) {
      Dropped[v] = true;  // declared where the CFG does not see it (a catch's variable)
      continue;
    }
    Effect e;
    e.var = v;
    e.def = e.kill = true;
    e.kind = Init;
    e.at = nullptr;
    const Expr* init = vd->getInit();
    e.zero = Zero(init, Ctx);
    if (const auto* ce = dyn_cast_or_null<CXXConstructExpr>(init ? init->IgnoreImplicit() : nullptr))
      e.none = ce->getNumArgs() == 0 && !ce->isListInitialization();
    e.none = e.none || !init;
    // As clang's dead store check: a constant, a constant variable or a parameter copied
    // into a variable is a defensive start, not a value to read.
    bool computed = init && !Constant(init, Ctx) && !e.zero;
    if (computed) {
      const Expr* i = init->IgnoreParenImpCasts();
      if (const auto* ce = dyn_cast<CXXConstructExpr>(i)) {
        const CXXRecordDecl* rd = ce->getConstructor()->getParent();
        if (!LibraryValue(rd) && ce->getConstructor()->isUserProvided()) computed = false;
        if (ce->getNumArgs() == 1) i = ce->getArg(0)->IgnoreParenImpCasts();
      }
      if (const auto* r = dyn_cast<DeclRefExpr>(i))
        if (const auto* rv = dyn_cast<VarDecl>(r->getDecl())) {
          if (rv->hasGlobalStorage() && rv->getType().isConstQualified()) computed = false;
          if (isa<ParmVarDecl>(rv) && rv->getType()->isScalarType()) computed = false;
        }
      if (const auto* fr = dyn_cast_or_null<CXXForRangeStmt>(pm.getParent(found->second)))
        if (fr->getLoopVariable() == vd) computed = false;  // a loop's variable: for (auto x : v)
    }
    e.report = computed;
    effects[found->second].insert(effects[found->second].begin(), e);
  }

  const unsigned n = Vars.size();
  llvm::BitVector live(n);
  const unsigned blocks = cfg->getNumBlockIDs();
  std::vector<const CFGBlock*> byId(blocks);
  for (const CFGBlock* b : *cfg) byId[b->getBlockID()] = b;
  llvm::BitVector dropped(n);
  for (unsigned v = 0; v < n; ++v) dropped[v] = Dropped[v];

  auto stmtsOf = [&](const CFGBlock* b) {
    std::vector<const Stmt*> out;
    for (const CFGElement& e : *b)
      if (auto s = e.getAs<CFGStmt>()) out.push_back(s->getStmt());
    return out;
  };
  std::vector<std::vector<const Stmt*>> stmts(blocks);
  for (unsigned i = 0; i < blocks; ++i)
    if (byId[i]) stmts[i] = stmtsOf(byId[i]);

  // Backward: which variables may be read later.
  std::vector<llvm::BitVector> liveIn(blocks, llvm::BitVector(n)), liveOut(blocks, llvm::BitVector(n));
  auto backward = [&](unsigned id, llvm::BitVector l, std::vector<const Effect*>* dead) {
    const auto& ss = stmts[id];
    for (auto it = ss.rbegin(); it != ss.rend(); ++it) {
      auto found = effects.find(*it);
      if (found == effects.end()) continue;
      const auto& list = found->second;
      for (auto e = list.rbegin(); e != list.rend(); ++e) {
        if (dropped[e->var]) continue;
        if (dead && e->def && e->report && !l[e->var]) dead->push_back(&*e);
        if (e->kill) l.reset(e->var);
        if (e->gen) l.set(e->var);
      }
    }
    return l;
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto bi = cfg->rbegin(); bi != cfg->rend(); ++bi) {
      const CFGBlock* b = *bi;
      unsigned id = b->getBlockID();
      llvm::BitVector out(n);
      for (const CFGBlock::AdjacentBlock& s : b->succs())
        if (const CFGBlock* sb = s.getReachableBlock()) out |= liveIn[sb->getBlockID()];
      llvm::BitVector in = backward(id, out, nullptr);
      if (in != liveIn[id] || out != liveOut[id]) {
        liveIn[id] = in;
        liveOut[id] = out;
        changed = true;
      }
    }
  }
  // Forward: which variables may have been given anything (bit v + n), and which may hold a
  // value of their own, not zero or empty (bit v), for telling a call that fills an
  // out-parameter from one that changes the value it is given.
  auto step = [n](llvm::BitVector& h, const Effect& e) {
    if (!e.def) return;
    bool given = !e.none, own = !e.zero && !e.none;
    if (e.kill || e.kind == Out || e.kind == Init) {
      h[e.var] = own;
      h[e.var + n] = given;
    } else {
      if (own) h.set(e.var);
      h.set(e.var + n);
    }
  };
  std::vector<llvm::BitVector> heldIn(blocks, llvm::BitVector(2 * n));
  std::vector<bool> reached(blocks, false);
  const CFGBlock& entry = cfg->getEntry();
  {
    llvm::BitVector params(2 * n);
    for (unsigned v = 0; v < n; ++v)
      if (isa<ParmVarDecl>(Vars[v])) params.set(v), params.set(v + n);
    heldIn[entry.getBlockID()] = params;
    std::vector<unsigned> work = {entry.getBlockID()};
    reached[entry.getBlockID()] = true;
    std::vector<llvm::BitVector> heldOut(blocks, llvm::BitVector(2 * n));
    std::vector<bool> done(blocks, false);
    while (!work.empty()) {
      unsigned id = work.back();
      work.pop_back();
      llvm::BitVector h = heldIn[id];
      for (const Stmt* s : stmts[id]) {
        auto found = effects.find(s);
        if (found == effects.end()) continue;
        for (const Effect& e : found->second) step(h, e);
      }
      if (done[id] && h == heldOut[id]) continue;
      done[id] = true;
      heldOut[id] = h;
      for (const CFGBlock::AdjacentBlock& s : byId[id]->succs())
        if (const CFGBlock* sb = s.getReachableBlock()) {
          unsigned sid = sb->getBlockID();
          llvm::BitVector merged = heldIn[sid];
          merged |= h;
          if (!reached[sid] || merged != heldIn[sid]) {
            reached[sid] = true;
            heldIn[sid] = merged;
            work.push_back(sid);
          }
        }
    }
  }
  // Report: the writes no read follows. A call's out-parameter only where the variable held
  // nothing before the call: not even zero for the product's functions, whose out-parameters
  // are declared as such, and nothing at all for others (a Windows function's non-const
  // pointer may be an input: SetEntries(..., &black) with black zeroed), nor where the
  // product's function is seen to read through the parameter.
  for (unsigned id = 0; id < blocks; ++id) {
    if (!byId[id] || !reached[id]) continue;
    std::vector<const Effect*> dead;
    backward(id, liveOut[id], &dead);
    if (dead.empty()) continue;
    llvm::BitVector h = heldIn[id];
    std::map<const Effect*, bool> heldBefore;
    for (const Stmt* s : stmts[id]) {
      auto found = effects.find(s);
      if (found == effects.end()) continue;
      for (const Effect& e : found->second) {
        heldBefore[&e] = e.ownCallee ? h[e.var] : h[e.var + n];
        step(h, e);
      }
    }
    for (const Effect* e : dead) {
      if (e->kind == Out && (heldBefore[e] || e->inOut)) continue;
      SourceLocation loc = e->at ? e->at->getBeginLoc() : Vars[e->var]->getLocation();
      if (e->kind == Out) loc = e->at->getBeginLoc();
      SourceLocation spelled = Ctx.getSourceManager().getSpellingLoc(loc);
      if (Ctx.getSourceManager().isInSystemHeader(spelled)) continue;  // a system macro's
      if (!Where.InProduct(loc)) continue;
      std::string what;
      switch (e->kind) {
        case Init: what = "its initial value is never read"; break;
        case Assign: what = "the value assigned is never read"; break;
        case Update: what = "the updated value is never read"; break;
        case Part: what = "the part written is never read"; break;
        case Out:
          what = "the value " + (e->callee.empty() ? std::string("the call") : e->callee + "()") +
                 " stores in it is never read";
          break;
      }
      const VarDecl* vd = Vars[e->var];
      Fact("L\t" + Where.Where(loc) + "\t" + FunctionName(fd, PP) + "::" +
           vd->getNameAsString() + "\t" + what);
    }
  }
}

// ---- members and variables -------------------------------------------------------------------

class Visitor : public RecursiveASTVisitor<Visitor> {
 public:
  Visitor(ASTContext& ctx, Places& places)
      : Ctx(ctx), Where(places), PP(ctx.getLangOpts()), LocalsOf(ctx, places, PP) {
    PP.SuppressTagKeyword = true;
    PP.SuppressScope = false;
  }

  bool shouldVisitTemplateInstantiations() const { return true; }
  bool shouldVisitImplicitCode() const { return false; }

  bool TraverseDecl(Decl* d) {
    if (!d) return true;
    auto* fd = dyn_cast<FunctionDecl>(d);
    if (fd && fd->doesThisDeclarationHaveABody() && fd->getBody() && !fd->isImplicit() &&
        Where.InProduct(fd->getLocation())) {
      if (!Analysed.insert(fd).second) return true;  // an instance reached twice
      Stmt* body = fd->getBody();
      Maps.push_back({body, std::make_unique<ParentMap>(body), Root::Read});
      Maps.back().returnsReference = fd->getReturnType()->isReferenceType();
      if (!fd->isDependentContext() && !fd->isInvalidDecl()) LocalsOf.Analyse(fd, body);
      bool ok = RecursiveASTVisitor::TraverseDecl(d);
      Maps.pop_back();
      return ok;
    }
    if (fd && fd->isImplicit()) return true;
    return RecursiveASTVisitor::TraverseDecl(d);
  }

  bool TraverseLambdaExpr(LambdaExpr* le) {
    CXXMethodDecl* op = le->getCallOperator();
    if (op && !op->isDependentContext() && le->getBody() && Analysed.insert(op).second &&
        Where.InProduct(op->getLocation()))
      LocalsOf.Analyse(op, le->getBody());
    return RecursiveASTVisitor::TraverseLambdaExpr(le);
  }

  bool TraverseConstructorInitializer(CXXCtorInitializer* init) {
    if (init->isWritten() && init->getAnyMember() && init->getInit()) {
      if (const auto* f = dyn_cast<FieldDecl>(init->getAnyMember())) Written(f, false);
      Maps.push_back({init->getInit(), std::make_unique<ParentMap>(init->getInit()),
                      BindsReference(init->getAnyMember()->getType())});
      bool ok = RecursiveASTVisitor::TraverseConstructorInitializer(init);
      Maps.pop_back();
      return ok;
    }
    return RecursiveASTVisitor::TraverseConstructorInitializer(init);
  }

  bool TraverseFieldDecl(FieldDecl* f) {
    if (Expr* init = f->getInClassInitializer()) {
      Written(f, false);
      Maps.push_back({init, std::make_unique<ParentMap>(init), BindsReference(f->getType())});
      bool ok = RecursiveASTVisitor::TraverseFieldDecl(f);
      Maps.pop_back();
      return ok;
    }
    return RecursiveASTVisitor::TraverseFieldDecl(f);
  }

  bool TraverseVarDecl(VarDecl* v) {
    Expr* init = v->getInit();
    if (init && !v->isLocalVarDeclOrParm() && !isa<ParmVarDecl>(v)) {
      Maps.push_back({init, std::make_unique<ParentMap>(init), BindsReference(v->getType())});
      bool ok = RecursiveASTVisitor::TraverseVarDecl(v);
      Maps.pop_back();
      return ok;
    }
    return RecursiveASTVisitor::TraverseVarDecl(v);
  }

  bool VisitFieldDecl(FieldDecl* f) {
    if (!f->getDeclName() || f->isUnnamedBitfield() || HasUnusedMark(f)) return true;
    if (!Where.InProduct(f->getLocation())) return true;
    if (const auto* rd = dyn_cast<CXXRecordDecl>(f->getParent()); rd && rd->isLambda())
      return true;
    if (Owns(f->getType(), OwnsMemo)) return true;
    Fact("D\t" + Key(f) + "\t" + Where.Where(f->getLocation()) + "\t" + MemberName(f, PP) + "\t1");
    return true;
  }

  bool VisitVarDecl(VarDecl* v) {
    if (!v->hasGlobalStorage() || isa<ParmVarDecl>(v) || v->isImplicit() || !v->getDeclName())
      return true;
    if (!Where.InProduct(v->getLocation()) || HasUnusedMark(v) || v->hasAttr<DLLExportAttr>())
      return true;
    if (isa<VarTemplateSpecializationDecl>(v)) return true;
    QualType t = v->getType();
    if (Owns(t, OwnsMemo)) return true;
    // A variable of a class whose constructor does more than store values: made for that.
    if (const CXXRecordDecl* rd = t->getBaseElementTypeUnsafe()->getAsCXXRecordDecl())
      if (!LibraryValue(rd) && rd->hasDefinition() && rd->hasUserProvidedDefaultConstructor())
        if (!v->getInit() || isa<CXXConstructExpr>(v->getInit()->IgnoreImplicit()))
          return true;
    if (const auto* ce = dyn_cast_or_null<CXXConstructExpr>(v->getInit() ? v->getInit()->IgnoreImplicit() : nullptr))
      if (!LibraryValue(ce->getConstructor()->getParent()) && ce->getConstructor()->isUserProvided())
        return true;
    const VarDecl* pattern = v->getInstantiatedFromStaticDataMember();
    const VarDecl* shown = pattern ? pattern : v;
    bool definition = v->isThisDeclarationADefinition() != VarDecl::DeclarationOnly;
    Fact("D\t" + Key(v) + "\t" + Where.Where(shown->getLocation()) + "\t" +
         MemberName(shown, PP) + "\t" + (definition ? "1" : "0"));
    if (v->getInit() && !isa<ImplicitValueInitExpr>(v->getInit())) Written(v, false);
    return true;
  }

  bool VisitMemberExpr(MemberExpr* me) {
    ValueDecl* d = me->getMemberDecl();
    if (auto* f = dyn_cast<FieldDecl>(d)) Used(f, me);
    else if (auto* v = dyn_cast<VarDecl>(d)) Used(v, me);
    return true;
  }

  bool VisitDeclRefExpr(DeclRefExpr* dr) {
    ValueDecl* d = dr->getDecl();
    if (auto* v = dyn_cast<VarDecl>(d)) {
      if (v->hasGlobalStorage() && !isa<ParmVarDecl>(v)) Used(v, dr);
    } else if (auto* f = dyn_cast<FieldDecl>(d)) {
      // &cClass::m_member: the member is reached through the pointer, read and written.
      Read(f);
      Written(f, false);
    } else if (auto* b = dyn_cast<BindingDecl>(d)) {
      // auto [a, b] = record: a use of `a` uses the member it names.
      const Expr* bound = b->getBinding() ? b->getBinding()->IgnoreImplicit() : nullptr;
      if (const auto* me = dyn_cast_or_null<MemberExpr>(bound))
        if (auto* field = dyn_cast<FieldDecl>(me->getMemberDecl())) {
          Use u = Classify(dr);
          if (u.read || u.unevaluated) Read(field);
          if (u.write || u.out || u.escape) Written(field, false);
        }
    }
    return true;
  }

  bool VisitOffsetOfExpr(OffsetOfExpr* oe) {
    for (unsigned i = 0; i < oe->getNumComponents(); ++i)
      if (oe->getComponent(i).getKind() == OffsetOfNode::Field) Read(oe->getComponent(i).getField());
    return true;
  }

  // Objects made whole: every member of theirs is written.
  bool VisitCXXConstructExpr(CXXConstructExpr* ce) {
    Whole(ce->getType());
    return true;
  }
  bool VisitInitListExpr(InitListExpr* il) {
    InitListExpr* sem = il->isSemanticForm() ? il : il->getSemanticForm();
    if (!sem) return true;
    Whole(sem->getType());
    if (const RecordDecl* rd = sem->getType()->getAsRecordDecl()) {
      if (rd->isUnion()) {
        if (const FieldDecl* f = sem->getInitializedFieldInUnion()) Written(f, false);
      } else {
        unsigned i = 0;
        for (const FieldDecl* f : rd->fields()) {
          if (f->isUnnamedBitfield()) continue;
          if (i >= sem->getNumInits()) break;
          if (!isa<ImplicitValueInitExpr>(sem->getInit(i))) Written(f, false);
          ++i;
        }
      }
    }
    return true;
  }
  bool VisitCXXNewExpr(CXXNewExpr* ne) {
    Whole(ne->getAllocatedType());
    return true;
  }
  bool VisitExplicitCastExpr(ExplicitCastExpr* ce) {
    // Bytes read as a record: (const tHeader*)data.
    QualType to = ce->getType();
    if (to->isPointerType() || to->isReferenceType()) {
      QualType target = to->getPointeeType();
      QualType from = ce->getSubExpr()->getType();
      if (from->isPointerType()) from = from->getPointeeType();
      const CXXRecordDecl* a = target->getAsCXXRecordDecl();
      const CXXRecordDecl* b = from->getAsCXXRecordDecl();
      if (a && (!b || (!a->isDerivedFrom(b) && !b->isDerivedFrom(a) && a != b))) Whole(target);
    }
    return true;
  }

 private:
  struct Map {
    Stmt* root;
    std::unique_ptr<ParentMap> map;
    Root rootUse;
    bool returnsReference = false;
  };

  static Root BindsReference(QualType t) {
    return t->isReferenceType() && !t->getPointeeType().isConstQualified() ? Root::Bind
                                                                            : Root::Read;
  }

  std::string Key(const FieldDecl* f) { return "f:" + Where.WhereExactly(f->getLocation()); }

  std::string Key(const VarDecl* v) {
    if (const VarDecl* pattern = v->getInstantiatedFromStaticDataMember()) v = pattern;
    v = v->getCanonicalDecl();
    std::string name = MemberName(v, PP);
    if (v->isExternallyVisible() && !v->isStaticLocal()) return "v:" + name;
    return "v:" + name + "@" + Where.WhereExactly(v->getLocation());
  }

  bool Tracked(const FieldDecl* f) {
    return f->getDeclName() && Where.InProduct(f->getLocation());
  }
  bool Tracked(const VarDecl* v) { return Where.InProduct(v->getLocation()); }

  void Read(const FieldDecl* f) {
    if (Tracked(f)) Fact("R\t" + Key(f));
    // The members of a union share their storage: reading one reads what the others wrote.
    const RecordDecl* rd = f->getParent();
    while (rd) {
      if (rd->isUnion()) ReadAll(rd);
      if (!rd->isAnonymousStructOrUnion()) break;
      rd = dyn_cast<RecordDecl>(rd->getParent());
    }
  }
  void ReadAll(const RecordDecl* rd) {
    for (const FieldDecl* g : rd->fields()) {
      if (Tracked(g)) Fact("R\t" + Key(g));
      if (const RecordDecl* inner = g->getType()->getAsRecordDecl();
          inner && inner->isAnonymousStructOrUnion())
        ReadAll(inner);
    }
  }
  void Read(const VarDecl* v) {
    if (Tracked(v)) Fact("R\t" + Key(v));
  }
  void Written(const FieldDecl* f, bool whole) {
    if (Tracked(f)) Fact(std::string(whole ? "C\t" : "W\t") + Key(f));
  }
  void Written(const VarDecl* v, bool whole) {
    if (Tracked(v)) Fact(std::string(whole ? "C\t" : "W\t") + Key(v));
  }

  // Every member of a record type made as a whole, its bases' and its members' records too.
  void Whole(QualType t) {
    if (t.isNull() || t->isDependentType()) return;
    const RecordDecl* rd = t->getBaseElementTypeUnsafe()->getAsRecordDecl();
    if (!rd || !rd->getDefinition()) return;
    rd = rd->getDefinition();
    if (!WholeDone.insert(rd).second) return;
    if (InLibrary(rd)) return;
    for (const FieldDecl* f : rd->fields()) {
      Written(f, true);
      Whole(f->getType());
    }
    if (const auto* crd = dyn_cast<CXXRecordDecl>(rd))
      for (const CXXBaseSpecifier& b : crd->bases()) Whole(b.getType());
  }

  Use Classify(const Expr* e) {
    for (auto it = Maps.rbegin(); it != Maps.rend(); ++it) {
      if (it->map->hasParent(const_cast<Expr*>(e)) || it->root == e) {
        Classifier cl(*it->map, Ctx, it->rootUse);
        cl.ReturnsReference = it->returnsReference;
        return cl.Classify(e);
      }
    }
    Use u;  // outside any statement: an array bound, a template argument
    u.read = true;
    return u;
  }

  template <class D>
  void Used(D* d, const Expr* e) {
    if (!Tracked(d)) return;
    if (d->getType()->isReferenceType()) {
      Read(d);  // a reference is read by every use; only its initialiser binds it
      return;
    }
    Use u = Classify(e);
    if (u.read || u.unevaluated) Read(d);
    if (u.write || u.out || u.escape) Written(d, false);
  }

  ASTContext& Ctx;
  Places& Where;
  PrintingPolicy PP;
  Locals LocalsOf;
  std::vector<Map> Maps;
  llvm::DenseSet<const Decl*> Analysed;
  llvm::DenseSet<const RecordDecl*> WholeDone;
  llvm::DenseMap<const Type*, bool> OwnsMemo;
};

// ---- the front end ---------------------------------------------------------------------------

class Consumer : public ASTConsumer {
 public:
  explicit Consumer(CompilerInstance& ci) : CI(ci) {}

  bool HandleTopLevelDecl(DeclGroupRef group) override {
    for (Decl* d : group) Top.push_back(d);
    return true;
  }
  // Declarations read from a precompiled header: their facts were reported when it was made.
  void HandleInterestingDecl(DeclGroupRef) override {}

  void HandleTranslationUnit(ASTContext& ctx) override {
    if (CI.getDiagnostics().hasErrorOccurred()) return;
    Places places(ctx.getSourceManager());
    Visitor v(ctx, places);
    for (size_t i = 0; i < Top.size(); ++i)
      if (places.InProduct(Top[i]->getLocation())) v.TraverseDecl(Top[i]);
  }

 private:
  CompilerInstance& CI;
  std::vector<Decl*> Top;
};

// At the end of the main file, before the templates used are made: only the product's are
// needed (the library's would be made for code generation, which the analysis has none of).
class EndOfFile : public PPCallbacks {
 public:
  explicit EndOfFile(CompilerInstance& ci) : CI(ci) {}
  void EndOfMainFile() override {
    if (!CI.hasSema()) return;
    Sema& s = CI.getSema();
    Places places(CI.getSourceManager());
    auto keep = [&](const Sema::PendingImplicitInstantiation& p) {
      const Decl* d = p.first;
      if (const auto* fd = dyn_cast<FunctionDecl>(d))
        if (const FunctionDecl* pattern = fd->getTemplateInstantiationPattern()) d = pattern;
      return places.InProduct(d->getLocation());
    };
    std::deque<Sema::PendingImplicitInstantiation> kept;
    for (const auto& p : s.PendingInstantiations)
      if (keep(p)) kept.push_back(p);
    s.PendingInstantiations.swap(kept);
  }

 private:
  CompilerInstance& CI;
};

class Action : public ASTFrontendAction {
 protected:
  std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance& ci, StringRef) override {
    return std::make_unique<Consumer>(ci);
  }
  bool BeginSourceFileAction(CompilerInstance& ci) override {
    ci.getPreprocessor().addPPCallbacks(std::make_unique<EndOfFile>(ci));
    return true;
  }
};

class PchAction : public GeneratePCHAction {
 protected:
  std::unique_ptr<ASTConsumer> CreateASTConsumer(CompilerInstance& ci, StringRef file) override {
    std::unique_ptr<ASTConsumer> pch = GeneratePCHAction::CreateASTConsumer(ci, file);
    if (!pch) return nullptr;
    std::vector<std::unique_ptr<ASTConsumer>> both;
    both.push_back(std::make_unique<Consumer>(ci));
    both.push_back(std::move(pch));
    return std::make_unique<MultiplexConsumer>(std::move(both));
  }
  bool BeginSourceFileAction(CompilerInstance& ci) override {
    if (!GeneratePCHAction::BeginSourceFileAction(ci)) return false;
    ci.getPreprocessor().addPPCallbacks(std::make_unique<EndOfFile>(ci));
    return true;
  }
};

class Errors : public DiagnosticConsumer {
 public:
  explicit Errors(DiagnosticOptions* opts) : Text(llvm::errs(), opts) {}
  void BeginSourceFile(const LangOptions& lo, const Preprocessor* pp) override {
    Text.BeginSourceFile(lo, pp);
  }
  void EndSourceFile() override { Text.EndSourceFile(); }
  void HandleDiagnostic(DiagnosticsEngine::Level level, const Diagnostic& info) override {
    DiagnosticConsumer::HandleDiagnostic(level, info);
    if (level >= DiagnosticsEngine::Error) {
      Text.HandleDiagnostic(level, info);
      Failed = true;
    }
  }
  bool Failed = false;

 private:
  TextDiagnosticPrinter Text;
};

int Usage() {
  llvm::errs() << "usage: unread_facts --root DIR --product DIR,... [--exclude DIR,...] "
                  "[--pch PCH | --emit-pch PCH] FILE... -- COMPILER ARGUMENTS\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc; ++i) {
    llvm::StringRef a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--root") Opt.root = Normalised(value()) + "/";
    else if (a == "--product") Opt.product = SplitList(value());
    else if (a == "--exclude") Opt.excluded = SplitList(value());
    else if (a == "--pch") Opt.pch = value();
    else if (a == "--emit-pch") Opt.emitPch = value();
    else if (a.startswith("--")) return Usage();
    else Opt.files.push_back(a.str());
  }
  for (; i < argc; ++i) Opt.args.push_back(argv[i]);
  if (Opt.root == "/" || Opt.product.empty() || Opt.files.empty()) return Usage();
  if (!Opt.emitPch.empty() && Opt.files.size() != 1) return Usage();

  llvm::IntrusiveRefCntPtr<FileManager> files(new FileManager(FileSystemOptions()));
  bool failed = false;
  for (const std::string& file : Opt.files) {
    // The driver finds clang's own headers (stddef.h, the intrinsics) in its resource folder.
    std::vector<std::string> cmd = {"clang++", "-resource-dir", UNREAD_RESOURCE_DIR};
    cmd.insert(cmd.end(), Opt.args.begin(), Opt.args.end());
    std::unique_ptr<FrontendAction> action;
    if (!Opt.emitPch.empty()) {
      // The header's template instances are settled here, once, so that a file using it does
      // not make them again (EndOfFile keeps only the product's).
      cmd.insert(cmd.end(), {"-w", "-fpch-instantiate-templates", "-x", "c++-header", file,
                             "-o", Opt.emitPch});
      action = std::make_unique<PchAction>();
    } else {
      cmd.insert(cmd.end(), {"-w", "-fsyntax-only"});
      if (!Opt.pch.empty()) cmd.insert(cmd.end(), {"-include-pch", Opt.pch});
      cmd.push_back(file);
      action = std::make_unique<Action>();
    }
    tooling::ToolInvocation run(cmd, std::move(action), files.get());
    IntrusiveRefCntPtr<DiagnosticOptions> opts(new DiagnosticOptions());
    Errors errors(opts.get());
    run.setDiagnosticConsumer(&errors);
    if (!run.run() || errors.Failed) {
      llvm::errs() << "unread_facts: " << file << " did not parse\n";
      failed = true;
    }
    llvm::outs().flush();
  }
  return failed ? 1 : 0;
}
