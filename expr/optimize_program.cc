#include "expr/optimize_program.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "expr/item_kinds.h"
#include "expr/item_operations.h"
#include "numeric/fp_faults.h"

namespace parsurf {
namespace {

// One node of the expression tree: a number or a variable as a leaf, an
// operator or function over the nodes of its operands.
struct Node {
  std::uint8_t kind = code::kNumber;
  double value = 0.0;     // of a number
  std::size_t left = 0;   // the operand of a unary item, the left one of a binary
  std::size_t right = 0;  // the right operand of a binary item
};

// The value of an item over constant operands, when it has one: false when
// the operation gives a message or a fault, or is a power too long to work
// out here.
bool Fold(std::uint8_t kind, const double* operands, double& result) {
  try {
    if (RoleOf(kind) == ItemRole::kBinary) {
      if (kind == '^' && std::fabs(operands[1]) > kLongestFoldedPower) return false;
      return ApplyBinary(kind, operands[0], operands[1], result).empty();
    }
    return ApplyUnary(kind, operands[0], result).empty();
  } catch (const EMathError&) {
    return false;
  }
}

class Tree {
 public:
  // Builds the tree of a program, folding as it goes. False when the
  // program is not made of well-formed language items.
  bool Build(const PostfixProgram& program) {
    for (const PostfixItem& item : program) {
      const ItemRole role = RoleOf(item.Kind);
      if (role == ItemRole::kEnd) return depth_ == 1;
      const std::size_t operands = kOperandsOfCode[item.Kind];
      const bool known = role == ItemRole::kNumber || role == ItemRole::kVariable ||
                         role == ItemRole::kBinary || role == ItemRole::kNegation ||
                         role == ItemRole::kFunction;
      if (!known || depth_ < operands) return false;
      Node node{item.Kind, role == ItemRole::kNumber ? item.Value : 0.0};
      bool constant = operands > 0;
      double values[2] = {};
      for (std::size_t i = 0; i < operands; ++i) {
        const Node& operand = nodes_[stack_[depth_ - operands + i]];
        constant = constant && operand.kind == code::kNumber;
        values[i] = operand.value;
      }
      if (operands > 0) node.left = stack_[depth_ - operands];
      if (operands > 1) node.right = stack_[depth_ - 1];
      depth_ -= operands;
      double folded = 0.0;
      if (constant && Fold(item.Kind, values, folded)) {
        node = Node{code::kNumber, folded};
      } else if (IsSquare(node)) {
        node = Node{code::kSqr, 0.0, node.left};
      }
      nodes_[count_] = node;
      stack_[depth_++] = count_++;
    }
    return false;  // no end mark
  }

  // A power with the number 2 as its exponent is SQR of its base: the power
  // rounds the exponent, finds the integer 2 and multiplies 1 by the base,
  // which is the base itself (an infinite base overflows either way), and
  // then by the base once more, rounded as SQR rounds it.
  bool IsSquare(const Node& node) const {
    if (node.kind != '^') return false;
    const Node& exponent = nodes_[node.right];
    return exponent.kind == code::kNumber && exponent.value == 2.0;
  }

  // Writes the tree out as a program, fusing operands into their operators.
  void Emit(PostfixProgram& program) {
    program.fill(PostfixItem{});
    out_ = 0;
    Emit(stack_[0], program);
  }

 private:
  // The operand that an item can carry: a number, R or S; 0 for any other
  // node.
  std::uint8_t Carried(const Node& node) const {
    if (node.kind == code::kNumber || node.kind == 'R' || node.kind == 'S') return node.kind;
    return 0;
  }

  void Put(PostfixProgram& program, std::uint8_t kind, double value) {
    program[out_++] = PostfixItem{kind, value};
  }

  void Emit(std::size_t index, PostfixProgram& program) {
    const Node& node = nodes_[index];
    switch (kOperandsOfCode[node.kind]) {
      case 0:
        Put(program, node.kind, node.value);
        return;
      case 1:
        EmitUnary(node, program);
        return;
      default:
        EmitBinary(node, program);
        return;
    }
  }

  // A function of R or S is one item.
  void EmitUnary(const Node& node, PostfixProgram& program) {
    if (const std::uint8_t fused = FusedCode(node.kind, Carried(nodes_[node.left]), 0)) {
      Put(program, fused, 0.0);
      return;
    }
    Emit(node.left, program);
    Put(program, node.kind, 0.0);
  }

  // The operands that the item can carry go into it: both where the table
  // has such a kind, else the right one, else the left one; a sum or
  // difference takes a function of R or S, a product or quotient of two
  // stack values, or a function of one, on its right into its item.
  void EmitBinary(const Node& node, PostfixProgram& program) {
    const Node* left = &nodes_[node.left];
    const Node* right = &nodes_[node.right];
    // A finite number and a variable may change places around + and *: the
    // result is the same bit for bit, a NaN or an infinite variable included.
    if ((node.kind == '+' || node.kind == '*') && left->kind == code::kNumber &&
        std::isfinite(left->value) && (right->kind == 'R' || right->kind == 'S')) {
      std::swap(left, right);
    }
    const std::uint8_t carriedLeft = Carried(*left);
    const std::uint8_t carriedRight = Carried(*right);
    const double value = carriedRight == code::kNumber ? right->value : left->value;
    // (FusedCode gives 0 for an operand left to the stack on both sides.)
    if (const std::uint8_t both = FusedCode(node.kind, carriedLeft, carriedRight);
        both != 0 && carriedLeft != 0 && carriedRight != 0) {
      Put(program, both, value);
    } else if (const std::uint8_t withRight = FusedCode(node.kind, 0, carriedRight)) {
      Emit(Index(left), program);
      Put(program, withRight, right->value);
    } else if (const std::uint8_t withLeft = FusedCode(node.kind, carriedLeft, 0)) {
      Emit(Index(right), program);
      Put(program, withLeft, left->value);
    } else if (const std::uint8_t withFunction =
                   FusedCode(node.kind, 0, FunctionOfVariable(*right));
               withFunction != 0 && FunctionOfVariable(*right) != 0) {
      // A sum or difference of a function of R or S.
      Emit(Index(left), program);
      Put(program, withFunction, 0.0);
    } else if (const std::uint8_t afterBinary = FusedCode(node.kind, 0, right->kind);
               afterBinary != 0 && IsBinaryOnTheStack(*right)) {
      // A sum or difference of a product or quotient of two stack values.
      Emit(Index(left), program);
      Emit(right->left, program);
      Emit(right->right, program);
      Put(program, afterBinary, 0.0);
    } else if (const std::uint8_t afterFunction = FusedCode(node.kind, 0, right->kind);
               afterFunction != 0 && IsFunctionOnTheStack(*right)) {
      // A sum or difference of a function of a stack value.
      Emit(Index(left), program);
      Emit(right->left, program);
      Put(program, afterFunction, 0.0);
    } else {
      Emit(Index(left), program);
      Emit(Index(right), program);
      Put(program, node.kind, 0.0);
    }
  }

  // The fused kind of a function of R or S; 0 for any other node.
  std::uint8_t FunctionOfVariable(const Node& node) const {
    if (RoleOf(node.kind) != ItemRole::kFunction) return 0;
    return FusedCode(node.kind, Carried(nodes_[node.left]), 0);
  }

  // A binary operator neither of whose operands goes into its item.
  bool IsBinaryOnTheStack(const Node& node) const {
    return RoleOf(node.kind) == ItemRole::kBinary && Carried(nodes_[node.left]) == 0 &&
           Carried(nodes_[node.right]) == 0;
  }

  // A function whose variable does not go into its item.
  bool IsFunctionOnTheStack(const Node& node) const {
    return RoleOf(node.kind) == ItemRole::kFunction &&
           FusedCode(node.kind, Carried(nodes_[node.left]), 0) == 0;
  }

  std::size_t Index(const Node* node) const {
    return static_cast<std::size_t>(node - nodes_.data());
  }

  // A program holds at most kProgramSize items before its end mark, each one
  // node at most; the output has no more items than the input.
  std::array<Node, kProgramSize> nodes_;
  std::size_t count_ = 0;
  std::array<std::size_t, kProgramSize> stack_{};
  std::size_t depth_ = 0;
  std::size_t out_ = 0;
};

}  // namespace

void OptimizeProgram(PostfixProgram& program) {
  Tree tree;
  if (tree.Build(program)) tree.Emit(program);
}

}  // namespace parsurf
