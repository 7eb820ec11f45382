//Maya ASCII scene
// Three objects driven by the controller through a dravelin node's outputs:
// the box follows the controller's translation, the arm its turn about y, and
// the dial rises with the clamped running sum of the push to the right.
// shotCam frames the whole of the box's travel for the main job's pictures.
requires maya "400";
requires "dravelinNode" "0.1";
createNode transform -n "box";
	setAttr ".t" -type "double3" 0 0 0 ;
createNode mesh -n "boxShape" -p "box";
	setAttr -s 8 ".vtx[0:7]" -type "double3" -3 0 -3 3 0 -3 -3 6 -3 3 6 -3 -3 0 3 3 0 3 -3 6 3 3 6 3;
	setAttr -s 6 ".fc[0:5]" 4 4 4 4 4 4;
	setAttr -s 24 ".fv[0:23]" 4 5 7 6 0 2 3 1 1 3 7 5 0 4 6 2 2 6 7 3 0 1 5 4;
createNode transform -n "arm";
	setAttr ".t" -type "double3" 0 8 0 ;
createNode mesh -n "armShape" -p "arm";
	setAttr -s 8 ".vtx[0:7]" -type "double3" 0 -0.6 -0.6 12 -0.6 -0.6 0 0.6 -0.6 12 0.6 -0.6 0 -0.6 0.6 12 -0.6 0.6 0 0.6 0.6 12 0.6 0.6;
	setAttr -s 6 ".fc[0:5]" 4 4 4 4 4 4;
	setAttr -s 24 ".fv[0:23]" 4 5 7 6 0 2 3 1 1 3 7 5 0 4 6 2 2 6 7 3 0 1 5 4;
createNode transform -n "dial";
	setAttr ".t" -type "double3" 16 0 0 ;
createNode nurbsCurve -n "dialShape" -p "dial";
	setAttr ".d" 1;
	setAttr -s 25 ".cv[0:24]" -type "double3" 3 3 0 2.89778 3.77646 0 2.59808 4.5 0 2.12132 5.12132 0 1.5 5.59808 0 0.776457 5.89778 0 0 6 0 -0.776457 5.89778 0 -1.5 5.59808 0 -2.12132 5.12132 0 -2.59808 4.5 0 -2.89778 3.77646 0 -3 3 0 -2.89778 2.22354 0 -2.59808 1.5 0 -2.12132 0.87868 0 -1.5 0.401924 0 -0.776457 0.102223 0 0 0 0 0.776457 0.102223 0 1.5 0.401924 0 2.12132 0.87868 0 2.59808 1.5 0 2.89778 2.22354 0 3 3 0;
createNode transform -n "shotCam";
	setAttr ".t" -type "double3" 55.537 51.215 135.122 ;
	setAttr ".r" -type "double3" -6.557 16.699 0 ;
createNode camera -n "shotCamShape" -p "shotCam";
	setAttr ".coi" 142;
createNode dravelin -n "controller";
connectAttr "controller.Translate" "box.translate";
connectAttr "controller.RotateY" "arm.rotateY";
connectAttr "controller.TranslateX_0_1" "dial.translateY";
