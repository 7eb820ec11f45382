//Maya ASCII scene
// Three objects driven by the controller through a dravelin node's outputs:
// the box follows the controller's translation, the arm its turn about y, and
// the dial rises with the clamped running sum of the push to the right.
requires maya "400";
requires "dravelinNode" "0.1";
createNode transform -n "box";
	setAttr ".t" -type "double3" 0 0 0 ;
createNode transform -n "arm";
	setAttr ".t" -type "double3" 0 5 0 ;
createNode transform -n "dial";
	setAttr ".t" -type "double3" 10 0 0 ;
createNode dravelin -n "controller";
connectAttr "controller.Translate" "box.translate";
connectAttr "controller.RotateY" "arm.rotateY";
connectAttr "controller.TranslateX_0_1" "dial.translateY";
